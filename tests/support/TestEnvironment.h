// SPDX-License-Identifier: AGPL-3.0-or-later
// A throw-away user for tests: HOME and the XDG folders (config, data, cache,
// runtime) point into a fresh temporary directory for the object's lifetime,
// and QSettings writes there too, so tests never touch the real user's
// settings, documents or data. The previous values come back on destruction.
//
// Make one on the test's thread before any settings or standard path is
// used; every object gets its own directory, so tests may run in parallel.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

class TestEnvironment
{
  public:
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString Root() const { return m_root.path(); }
    QString Home() const;
    QString ConfigFolder() const;    // XDG_CONFIG_HOME
    QString DataFolder() const;      // XDG_DATA_HOME (GenericDataLocation)
    QString DocumentsFolder() const; // DocumentsLocation (HOME/Documents)

    // Makes Root()/relative (with parents) and returns its path.
    QString MakeFolder(const QString& relative) const;

  private:
    void Set(const char* name, const QString& value);

    QTemporaryDir m_root;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};
