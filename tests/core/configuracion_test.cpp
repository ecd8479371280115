/*
 * Checks the data module's setting lookup. cargue_configuracion loads the CONFIGURACION rows into
 * memory. configuracion answers from that copy by exact module, category and property, and shows
 * one message for each failed lookup. A raw change to the table is not seen until the next reload.
 * A second fixture, built over the demo company, scans the program's sources for calls with three
 * literal keys and requires each key to exist in the demo data.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "tfdm_fixture.h"

using kelvaro::ui::Messages;

namespace {

class ConfiguracionTest : public TfdmFixture
{
};

TEST_F(ConfiguracionTest, FindsExactKeysOnlyAndSaysSoForEachMissingLookup)
{
    // One hundred characters, 99 'x' and then 'Z', prove the lookup returns the whole text; a
    // value cut to 99 would lose the final 'Z' and fail the comparison.
    const QString hundred = QString(99, QLatin1Char('x')) + QLatin1Char('Z');
    setting(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QStringLiteral("IMPRIMIR RECIBO"),
            QStringLiteral("SI"));
    setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("TEXTO LARGO"), hundred);
    setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("VACIO"), QString());
    // Loads the in-memory copy that every lookup below reads.
    module->cargue_configuracion();

    // Each case gives a key, the text the out-parameter must end with, and whether the lookup must
    // stay silent.
    struct Case
    {
        const char *name;
        QString modulo, categoria, propiedad;
        QString expected;
        bool found;
    } cases[] = {
        {"exact", QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QStringLiteral("IMPRIMIR RECIBO"),
         QStringLiteral("SI"), true},
        {"hundred characters whole", QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
         QStringLiteral("TEXTO LARGO"), hundred, true},
        {"empty value is found", QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
         QStringLiteral("VACIO"), QString(), true},
        {"lower case property", QStringLiteral("CAJA"), QStringLiteral("RECIBOS"),
         QStringLiteral("imprimir recibo"), QString(), false},
        {"trailing blank", QStringLiteral("CAJA"), QStringLiteral("RECIBOS"),
         QStringLiteral("IMPRIMIR RECIBO "), QString(), false},
        {"partial property", QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QStringLiteral("IMPRIMIR"),
         QString(), false},
        {"other category", QStringLiteral("CAJA"), QStringLiteral("EGRESOS"),
         QStringLiteral("IMPRIMIR RECIBO"), QString(), false},
    };
    for (const auto &c : cases) {
        Messages::clearShown();
        // A non-empty marker shows that the lookup always writes the parameter: a found key writes
        // its value, and a missing one leaves it empty, so 'sin cambiar' never survives.
        QString valor = QStringLiteral("sin cambiar");
        module->configuracion(c.modulo, c.categoria, c.propiedad, valor);
        EXPECT_EQ(valor, c.expected) << c.name;
        if (c.found) {
            EXPECT_TRUE(Messages::shown().empty()) << c.name;
        } else {
            // A missing key shows exactly one message that joins module, category and property
            // with '-', for example CAJA-EGRESOS-IMPRIMIR RECIBO in the other-category case.
            EXPECT_EQ(Messages::takeShownTexts(),
                      QStringList{QStringLiteral("No se encontró la configuración ") + c.modulo +
                                  QLatin1Char('-') + c.categoria + QLatin1Char('-') + c.propiedad})
                << c.name;
        }
    }

    Messages::clearShown();
    // The three-argument form returns the value instead; asking twice for the same missing key
    // shows the message twice, so failures are not remembered between calls.
    module->configuracion(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"));
    module->configuracion(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"));
    EXPECT_EQ(Messages::takeShownTexts(),
              QStringList(2, QStringLiteral("No se encontró la configuración X-Y-Z")));
}

TEST_F(ConfiguracionTest, ChangesTakeEffectOnlyWhenReloaded)
{
    setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("A"), QStringLiteral("1"));
    module->cargue_configuracion();
    // This changes the table but not the loaded copy, so the lookup just below still answers '1'.
    module->Kelvaro->exec(QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = '2'"));
    EXPECT_EQ(
        module->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("A")),
        QStringLiteral("1"));
    // Only after this reload does the lookup see '2'.
    module->cargue_configuracion();
    EXPECT_EQ(
        module->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("A")),
        QStringLiteral("2"));
}

// Every setting the program reads by a literal key must exist in the demo company, so that a new
// installation never greets its users with "No se encontró la configuración".
class DemoSettingsTest : public TfdmFixture
{
protected:
    // Passes "demo" to the base fixture so that the module works over the demo data.
    DemoSettingsTest()
        : TfdmFixture(QStringLiteral("demo"))
    {}
};

TEST_F(DemoSettingsTest, DemoCompanyHasEverySettingTheSourceReads)
{
    // Captures the first three arguments of a configuracion( call when each is a string literal,
    // bare or wrapped in QStringLiteral(. Calls that pass variables, such as c.modulo, do not
    // match and are not checked.
    static const QRegularExpression call(
        QStringLiteral("configuracion\\s*\\(\\s*(?:QStringLiteral\\()?\"([^\"]*)\"\\)?\\s*,\\s*"
                       "(?:QStringLiteral\\()?\"([^\"]*)\"\\)?\\s*,\\s*(?:QStringLiteral\\()?\"([^\"]*)\""));
    QSet<QString> keys;
    // Walks every .cpp and .h file under src/ and its subfolders; KELVARO_SOURCE_DIR is a string
    // literal joined to "/src" at compile time.
    QDirIterator it(QStringLiteral(KELVARO_SOURCE_DIR "/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            // The three parts are joined with '|' into one string, so the set drops keys read in
            // more than one file; the split below relies on no part containing '|'.
            keys.insert(hit.captured(1) + QLatin1Char('|') + hit.captured(2) + QLatin1Char('|') +
                        hit.captured(3));
        }
    }
    // Without this guard, a pattern that matched nothing would leave nothing to check and the test
    // would pass.
    ASSERT_FALSE(keys.isEmpty()) << "no literal setting found in src/: the scan itself is broken";
    module->cargue_configuracion();
    QStringList missing;
    for (const QString &k : keys) {
        const QStringList p = k.split(QLatin1Char('|'));
        // Searches the loaded configuration dataset on all three key columns at once, so a key
        // counts as present only when the module, category and property all match.
        if (!module->CConfiguracion->locate({QStringLiteral("CONF_MODULO"), QStringLiteral("CONF_CATEGORIA"),
                                             QStringLiteral("CONF_PROPIEDAD")},
                                            {p[0], p[1], p[2]}))
            missing << k;
    }
    // Sorting makes the failure report the same from run to run, whatever order the set yields.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "missing in db/demo/company.sql:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
