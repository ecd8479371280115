/*
 * Checks digito_verificacion in three ways. It is run against NITs whose check digit is known, and
 * against inputs it must refuse, with a reason in the error text. A last test checks that
 * Tfdmter::dv shows such a refusal to the user as one error message. Each parameterised case is
 * named after its name field, both in the test name and through PrintTo.
 */
#include <gtest/gtest.h>

#include "parties/tfdmter.h"
#include "platform/ui/messages.h"
#include "support/testdb.h"

using kelvaro::parties::digito_verificacion;

namespace {

struct DigitCase
{
    const char *name;
    const char *nit;
    int digit;
};
// gtest finds PrintTo by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DigitCase &c, std::ostream *os)
{
    *os << c.name;
}

// The worked examples of the rule, the edges of its result (r = 0 and r = 1 are kept, not subtracted
// from 11), and NITs of Colombian companies with the digit they publish.
const DigitCase digitCases[] = {
    {"EmptyNitIsZero", "", 0},
    {"SingleDigit", "5", 7},
    {"SevenDigits", "1234567", 2},
    {"EightDigits", "12345678", 8},
    {"RemainderZeroIsKept", "15", 0},
    {"RemainderOneIsKept", "4", 1},
    {"FifteenDigitsUseEveryWeight", "100000000000000", 6},
    {"LeadingZerosWeighNothing", "0001234567", 2},
    {"Dian", "800197268", 4},
    {"Ecopetrol", "899999068", 1},
    {"Bancolombia", "890903938", 8},
    {"AlmacenesExito", "890900608", 9},
    {"EmpresasPublicasDeMedellin", "890904996", 1},
    {"Davivienda", "860034313", 7},
    {"BancoDeBogota", "860002964", 4},
};

class CheckDigit : public ::testing::TestWithParam<DigitCase>
{
};

TEST_P(CheckDigit, MatchesTheDianRule)
{
    QString error;
    // fromLatin1 is enough here because every NIT in this table is plain ASCII.
    const auto d = digito_verificacion(QString::fromLatin1(GetParam().nit), &error);
    ASSERT_TRUE(d.has_value()) << error.toStdString();
    EXPECT_EQ(*d, GetParam().digit);
    // A success must leave the error text empty, not just return a digit.
    EXPECT_TRUE(error.isEmpty());
}

// The generator turns each case into a test name such as
// Nits/CheckDigit.MatchesTheDianRule/Dotted, so case names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nits, CheckDigit, ::testing::ValuesIn(digitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RefusalCase
{
    const char *name;
    const char *nit;
    const char *reason; // a piece of the message that says why
};
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// Any NIT of more than 15 digits is refused, and so is any character that is not an ASCII digit.
// This covers separators, the digit written after a hyphen, letters, blanks, quotes and digits of
// other scripts.
const RefusalCase refusalCases[] = {
    {"SixteenDigits", "1234567890123456", "más de 15 dígitos"},
    {"Dotted", "800.197.268", "no son dígitos"},
    {"WithItsDigit", "800197268-4", "no son dígitos"},
    {"ForeignPrefix", "E12345", "no son dígitos"},
    {"Blank", " 123", "no son dígitos"},
    {"Quote", "123'4", "no son dígitos"},
    {"NonAsciiDigit", "12\xd9\xa3", "no son dígitos"}, // ARABIC-INDIC DIGIT THREE
};

class CheckDigitRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(CheckDigitRefusal, GivesNoDigitAndSaysWhy)
{
    QString error;
    // fromUtf8, unlike fromLatin1 above, turns the two-byte sequence into a single non-ASCII
    // character, so the function sees one odd character rather than two Latin-1 letters.
    EXPECT_FALSE(digito_verificacion(QString::fromUtf8(GetParam().nit), &error).has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Nits, CheckDigitRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CheckDigitService, RefusalIsShownToTheUser)
{
    // ScriptedMessages captures what the code shows, and Messages::shown() lists those captured
    // messages.
    kelvaro::ui::ScriptedMessages messages;
    Tfdmter ter;
    // A NIT that gives a digit shows nothing to the user.
    EXPECT_EQ(ter.dv(QStringLiteral("890903938")), 8);
    EXPECT_TRUE(kelvaro::ui::Messages::shown().empty());

    // Seventeen digits: dv answers no digit and turns the refusal into one error message that
    // quotes the NIT.
    EXPECT_FALSE(ter.dv(QStringLiteral("12345678901234567")).has_value());
    ASSERT_EQ(kelvaro::ui::Messages::shown().size(), 1u);
    EXPECT_EQ(kelvaro::ui::Messages::shown()[0].kind, kelvaro::ui::Messages::Kind::Error);
    EXPECT_EQ(
        kelvaro::ui::Messages::shown()[0].text,
        QStringLiteral("El NIT 12345678901234567 tiene más de 15 dígitos: no se puede calcular su dígito "
                       "de verificación."));
    kelvaro::ui::Messages::takeShownTexts();
}

} // namespace
