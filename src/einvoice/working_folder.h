#pragma once

#include <QString>

namespace kelvaro::einvoice {

// A folder and the ones missing above it, each readable by its owner alone: the provider library's
// result files and trace live there.
bool privateFolder(const QString &folder);

// The provider library answers into the current folder: the caller makes its folder current for the
// calls, and the previous one is current again when this goes, on every path.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_previous;
    bool m_ok = false;
};

} // namespace kelvaro::einvoice
