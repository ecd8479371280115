/*
 * Defines both global module pointers; each stays null until assigned.
 */
#include "core/subsystem_modules.h"

namespace kelvaro::core {

ArticlesModule *articlesModule = nullptr;
PartiesModule *partiesModule = nullptr;

} // namespace kelvaro::core
