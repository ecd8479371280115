#pragma once

#include <QString>

namespace kelvaro::data {
class Connection;
class Dataset;
} // namespace kelvaro::data

// What the login and the main window use of data modules that belong to subsystems core does not know.
// The articles' and the third parties' data modules implement these, and the program's assembly points
// the pointers below at them as it creates them (a module clears its pointer when it is destroyed).
namespace kelvaro::core {

class ArticlesModule
{
public:
    virtual ~ArticlesModule() = default;
    // The company whose stock the stock queries read, when a setting names one; the login opens it.
    virtual data::Connection *stockCompany() = 0;
    // The price lists; the login sets its statement to the ones it offers.
    virtual data::Dataset *priceLists() = 0;
};

class PartiesModule
{
public:
    virtual ~PartiesModule() = default;
    // The salespeople; the login sets its statement to the ones it offers.
    virtual data::Dataset *salespeople() = 0;
    // A customer's name, in any state; empty when there is none.
    virtual QString customerName(const QString &nit) = 0;
    // The main window tells it that the customer search is opened from the point of sale.
    virtual void setFromPointOfSale(bool desde_pos) = 0;
};

extern ArticlesModule *articlesModule; // fdmArt
extern PartiesModule *partiesModule;   // fdmter

} // namespace kelvaro::core
