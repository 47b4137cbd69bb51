#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace vantrelle::test {

// Writes bytes to a file, creating parent folders; returns false on failure.
bool write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

// Parses JSON written inline in a test; fails the test loudly on a typo.
nlohmann::json j(const char* text);

}  // namespace vantrelle::test
