#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QtGlobal>

namespace kelvaro::test {

// Seeded random input for the fuzz tests: the same seed gives the same run, so a failure repeats.
// KELVARO_FUZZ_SEED picks another seed, KELVARO_FUZZ_SCALE multiplies the rounds (CI keeps 1).
inline quint32 fuzzSeed()
{
    bool ok = false;
    const quint32 s = qEnvironmentVariable("KELVARO_FUZZ_SEED").toUInt(&ok);
    return ok ? s : 20260514u;
}

inline int fuzzRounds(int rounds)
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("KELVARO_FUZZ_SCALE", &ok);
    return ok && scale > 0 ? rounds * scale : rounds;
}

// `sample` changed by one to three random edits: cut, byte flipped, bytes inserted, a range deleted or
// repeated; or, now and then, replaced by random bytes altogether.
inline QByteArray mutated(const QByteArray &sample, QRandomGenerator &random)
{
    const auto randomBytes = [&random](int n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char &c : b)
            c = char(random.bounded(256));
        return b;
    };
    if (random.bounded(10) == 0)
        return randomBytes(random.bounded(2000));
    QByteArray out = sample;
    const int edits = 1 + random.bounded(3);
    for (int e = 0; e < edits; ++e) {
        const int at = out.isEmpty() ? 0 : random.bounded(int(out.size()));
        const int span = 1 + random.bounded(40);
        switch (random.bounded(5)) {
        case 0:
            out.truncate(at);
            break;
        case 1:
            if (!out.isEmpty())
                out[at] = char(out[at] ^ (1 << random.bounded(8)));
            break;
        case 2:
            out.insert(at, randomBytes(span));
            break;
        case 3:
            out.remove(at, span);
            break;
        default:
            out.insert(at, out.mid(at, span));
            break;
        }
    }
    return out;
}

} // namespace kelvaro::test
