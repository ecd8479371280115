#pragma once

#include <QObject>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"

// Data module of articles and prices.
class TfdmArt : public QObject
{
    Q_OBJECT
public:
    explicit TfdmArt(QObject *parent = nullptr);
    ~TfdmArt() override;

    // The company whose stock the stock queries read, when a setting names one; opened by the login.
    kelvaro::data::Connection *Compania2;
    // Price lists (LISTA_PRECIOS); the login sets its statement to the ones it offers.
    kelvaro::data::Dataset *TListprecios;
};

extern TfdmArt *fdmArt;
