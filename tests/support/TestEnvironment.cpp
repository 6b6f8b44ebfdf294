// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

// Builds a private home in a fresh temporary directory and points the process at it. The
// constructor makes the folders and passes their paths to Set, which notes a variable's old value
// in m_saved before overwriting it. The destructor replays m_saved; m_root goes after that, so the
// environment no longer points at the directory when it is removed.
TestEnvironment::TestEnvironment() : m_root(QDir::tempPath() + QStringLiteral("/folvara-test-XXXXXX"))
{
    Set("HOME", Home());
    Set("XDG_CONFIG_HOME", MakeFolder(QStringLiteral("home/.config")));
    Set("XDG_DATA_HOME", MakeFolder(QStringLiteral("home/.local/share")));
    Set("XDG_CACHE_HOME", MakeFolder(QStringLiteral("home/.cache")));
    // Qt wants the runtime folder private to the user.
    const QString runtime = MakeFolder(QStringLiteral("runtime"));
    // XDG asks for mode 0700 here; the execute right is what lets the owner enter the folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Set("XDG_RUNTIME_DIR", runtime);
    // Without a user-dirs file in the config folder, documents are HOME/Documents.
    MakeFolder(QStringLiteral("home/Documents"));

    // QSettings settles its folders once per process; point it here each time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ConfigFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigFolder());
}

TestEnvironment::~TestEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        // An unset variable is saved as nullopt and unset again, not left behind as an empty one.
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TestEnvironment::Home() const
{
    return Root() + QStringLiteral("/home");
}
QString TestEnvironment::ConfigFolder() const
{
    return Home() + QStringLiteral("/.config");
}
QString TestEnvironment::DataFolder() const
{
    return Home() + QStringLiteral("/.local/share");
}
QString TestEnvironment::DocumentsFolder() const
{
    return Home() + QStringLiteral("/Documents");
}

QString TestEnvironment::MakeFolder(const QString& relative) const
{
    const QString path = Root() + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

void TestEnvironment::Set(const char* name, const QString& value)
{
    const QByteArray key(name);
    // Only the first call for a name saves, so a second Set cannot replace the real value with a
    // test value.
    if (!m_saved.contains(key))
        m_saved[key] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, value.toLocal8Bit());
}
