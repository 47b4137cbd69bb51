#pragma once

#include <QByteArray>
#include <QStringList>
#include <QString>

#include <string>

#include <nlohmann/json.hpp>

namespace vantrelle::test {

// Writes bytes to a file, creating parent folders; returns false on failure.
bool write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

// What a program printed and how it ended (-1 when it crashed or hung past a minute).
struct ProcessRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};
ProcessRun run_process(const QString& program, const QStringList& args);

// Parses JSON written inline in a test; fails the test loudly on a typo.
nlohmann::json j(const char* text);

}  // namespace vantrelle::test
