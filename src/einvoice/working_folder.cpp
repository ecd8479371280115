#include "einvoice/working_folder.h"

#include <QDir>
#include <QFileInfo>

namespace kelvaro::einvoice {

bool privateFolder(const QString &folder)
{
    if (QDir(folder).exists())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    return parent != folder && privateFolder(parent) &&
           QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

CurrentFolder::CurrentFolder(const QString &folder)
    : m_previous(QDir::currentPath())
{
    m_ok = privateFolder(folder) && QDir::setCurrent(folder);
}

CurrentFolder::~CurrentFolder()
{
    QDir::setCurrent(m_previous);
}

} // namespace kelvaro::einvoice
