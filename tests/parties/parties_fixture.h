#pragma once

#include <memory>

#include "parties/tfdmter.h"
#include "support/module_fixture.h"

// The main data module and the data module of third parties over a private copy of the template
// databases (see ModuleFixture).
class PartiesFixture : public ModuleFixture
{
protected:
    explicit PartiesFixture(const QString &which = QStringLiteral("empty"))
        : ModuleFixture(which)
    {}

    void SetUp() override
    {
        ModuleFixture::SetUp();
        ter = std::make_unique<Tfdmter>();
        fdmter = ter.get();
    }

    void TearDown() override
    {
        ter.reset();
        ModuleFixture::TearDown();
    }

    std::unique_ptr<Tfdmter> ter;
};
