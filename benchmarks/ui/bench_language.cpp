// The interface languages: reading every catalog at start, and a switch of language as the
// user waits for it, on the large generated project (500 rows, 5,000 blocks) in a 1920 × 1080
// Editor window, offscreen.
//   BM_LoadCatalogs     the localizer reading a folder of 21 catalogs (the shipped ones, the
//                       missing ones stood in for by copies of English)
//   BM_SwitchLanguage   set_language between Japanese and German: the state, the localizer, the
//                       ribbon re-texted and re-measured, the board laid out and painted
// Auto-save is off: the save of a switch then only marks the project.
#include <benchmark/benchmark.h>
#include "../bench_support.h"
#include "large_project_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

#include "core/container/project_file.h"
#include "core/localization/catalog_check.h"
#include "core/localization/localization_manager.h"
#include "core/model/state_json.h"
#include "project_generator.h"
#include "ui/app/vantrelle_app.h"
#include "ui/board/board_grid.h"

namespace {

using namespace vantrelle;

void with_min_max(benchmark::internal::Benchmark* bench) {
    bench::add_min_max_statistics(bench);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LoadCatalogs(benchmark::State& bench) {
    static QTemporaryDir dir;
    const QString shipped =
        StartupEnvironment::with_program_dir({}, QCoreApplication::applicationDirPath(), {})
            .locales_dir;
    const QString english = QDir(shipped).filePath(QStringLiteral("en.json"));
    int files = 0;
    for (const std::string_view code : EXPECTED_CATALOG_CODES) {
        const QString name =
            QString::fromUtf8(code.data(), static_cast<int>(code.size())) + QStringLiteral(".json");
        const QString source =
            QFile::exists(QDir(shipped).filePath(name)) ? QDir(shipped).filePath(name) : english;
        QFile::copy(source, dir.filePath(name));
        ++files;
    }
    QFile::copy(english, dir.filePath(QStringLiteral("en-GB.json")));  // the 21st
    ++files;
    for (auto _ : bench) {
        const LocalizationManager localizer(dir.path());
        if (localizer.catalogs().size() != static_cast<std::size_t>(files)) {
            std::abort();
        }
        benchmark::DoNotOptimize(localizer.catalogs().size());
    }
}
BENCHMARK(BM_LoadCatalogs)->Apply(with_min_max);

struct Fixture : bench::LargeProjectWindow {
    void switch_to(const char* language) {
        window->set_language(language);
        QCoreApplication::processEvents();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
};

void BM_SwitchLanguage(benchmark::State& bench) {
    static Fixture f;
    bool japanese = true;
    for (auto _ : bench) {
        f.switch_to(japanese ? "Japanese" : "German");
        japanese = !japanese;
    }
}
BENCHMARK(BM_SwitchLanguage)->Apply(with_min_max);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
