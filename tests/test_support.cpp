/*
 * Stateless file, process and JSON helpers shared by the tests. write_file and read_file wrap
 * QFile and signal failure through their return values, run_process runs a program to its end, and
 * j parses JSON written inline.
 */
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace vantrelle::test {

bool write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // A short write counts as failure, so true means every byte was written.
    return file.write(bytes) == bytes.size();
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file gives an empty array, the same as an empty file.
        return {};
    }
    return file.readAll();
}

ProcessRun run_process(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    ProcessRun run;
    // 60000 ms is the one-minute limit; on timeout the process is killed and reaped, and the run
    // keeps exit_code -1 and empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// nlohmann::json::parse throws on malformed text, which gtest reports as a failure of the running
// test.
nlohmann::json j(const char* text) { return nlohmann::json::parse(text); }

}  // namespace vantrelle::test
