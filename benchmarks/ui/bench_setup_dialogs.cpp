// The photo import of a 4000 x 3000 JPEG (decode, crop, resample to 192 x 192, JPEG write;
// target 400 ms) and the opening of each workspace dialog with 60 developers in one team, each
// with a photo (construction, thumbnails, layout; target 50 ms). The devs list is measured with
// its thumbnails decoded (the first opening) and taken from the controller's cache (later
// openings). Offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "../bench_support.h"
#include "core/model/state_json.h"
#include "core/workspace/dev_photos.h"
#include "ui/imaging/photo_import.h"
#include "ui/workspace/devs_list_window.h"
#include "ui/workspace/key_dates_window.h"
#include "ui/workspace/team_reminders_window.h"
#include "ui/workspace/team_setup_window.h"

namespace {

using namespace vantrelle;

// All 60 developers go into the single "Art" team, and each gets one reminder, so the devs list
// and the reminders dialog both show 60 rows of one team.
constexpr int DEV_COUNT = 60;

// A photo-like picture: smooth gradients with noise, so the JPEG is as large as a camera's.
QImage camera_picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the generator produce the same noise on every run, so the camera JPEG
    // and the faces are identical between runs and results stay comparable.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 24);
            // The gradient spans 0 to 254 across the image, and the noise (0 to 23) can push a
            // channel past 255, so % 256 wraps it; for example, x = 3999 of 4000 gives 254 + 23 =
            // 277, which becomes 21.
            line[x] = qRgb((x * 255 / width + noise) % 256, (y * 255 / height + noise) % 256,
                           ((x + y) * 127 / (width + height) + noise) % 256);
        }
    }
    return image;
}

struct Fixture {
    QTemporaryDir dir;
    QString camera_file;
    ProjectState project;
    SetupDialogHost host;
    std::map<std::string, QPixmap> thumbnails;

    Fixture() {
        camera_file = dir.filePath(QStringLiteral("camera.jpg"));
        QImageWriter writer(camera_file, "jpeg");
        writer.setQuality(90);
        // Aborts at once rather than letting the import benchmark time reads of a file that was
        // never written.
        if (!writer.write(camera_picture(4000, 3000))) {
            std::fprintf(stderr, "cannot write the camera picture\n");
            std::abort();
        }
        project = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        project.team_tags = {"Art", "Code", "Sound"};
        project.team_colors = {{"Art", "#4f7fa8"}, {"Code", "#b64f4f"}, {"Sound", "#5f9a63"}};
        project.default_team_tags = {"Art"};
        const QImage face = camera_picture(192, 192);
        for (int i = 0; i < DEV_COUNT; ++i) {
            const QString photo = dir.filePath(QStringLiteral("dev%1.jpg").arg(i));
            // Each developer gets a separate file, so the thumbnail map ends up with 60 distinct
            // paths and every thumbnail is decoded on its own.
            face.save(photo, "jpeg", 82);
            project.devs_list["Art"].push_back(Dev{"Last " + std::to_string(i),
                                                   "First " + std::to_string(i),
                                                   photo.toStdString(), 1});
            // Every other reminder (the even indices) gets the flag set, so both states appear in
            // the list.
            project.team_reminders["Art"].push_back({"Reminder " + std::to_string(i), i % 2 == 0});
        }
        // Twenty-four key dates, 14 days apart, starting on 5 January; the last (i = 23, 322 days
        // later) falls on 23 November, inside the project's 2026 range.
        for (int i = 0; i < 24; ++i) {
            project.key_dates.push_back({"Key date " + std::to_string(i),
                                         QDate(2026, 1, 5).addDays(i * 14), "#d8bf5a"});
        }
        // The translator returns the key unchanged, so no catalogue is needed. The size is passed
        // explicitly because a string_view need not end in a null.
        host.translate = [](std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); };
        // The lock warning and the error report do nothing, so no extra window is added to what is
        // timed.
        host.show_locked_warning = [](const std::string&) {};
        host.show_error = [](const QString&, const QString&) {};
    }

    DevsListWindow::Host devs_host(bool cached) {
        DevsListWindow::Host devs;
        devs.dialog = host;
        // Returns a reference to the fixture's own project, so every dialog reads the same live
        // state rather than a copy.
        devs.state = [this]() -> const ProjectState& { return project; };
        devs.locks = [] { return WorkspaceLocks{}; };
        // Accepts every change and reports success without touching the project, so the state is
        // the same for each opening.
        devs.apply = [](const auto&) { return true; };
        // With cached false, every path is decoded again and its entry in the shared map is
        // overwritten. With cached true, only paths not yet in the map are decoded and stored, so
        // later openings take pixmaps from the map.
        devs.thumbnail = [this, cached](const std::string& path) {
            if (cached) {
                auto found = thumbnails.find(path);
                if (found != thumbnails.end()) {
                    return found->second;
                }
            }
            QPixmap pixmap = QPixmap::fromImage(
                load_photo_thumbnail(QString::fromStdString(path), DevsListWindow::PHOTO_SIZE));
            thumbnails[path] = pixmap;
            return pixmap;
        };
        return devs;
    }
};

Fixture& fixture() {
    // Built on first use inside a benchmark, which runs after main has created the QApplication;
    // QPixmap and the dialogs need that application to exist.
    static Fixture instance;
    return instance;
}

void BM_PhotoImport4000x3000(benchmark::State& state) {
    Fixture& f = fixture();
    // The same target is overwritten on each iteration, so the temporary directory does not grow
    // with the iteration count.
    const QString target = f.dir.filePath(QStringLiteral("imported.jpg"));
    for (auto _ : state) {
        if (!import_dev_photo_image(f.camera_file, target)) {
            std::fprintf(stderr, "import failed\n");
            std::abort();
        }
    }
}
BENCHMARK(BM_PhotoImport4000x3000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

// Opens a dialog as the controller does (built, laid out, shown) and closes it again.
template <typename Make>
void open_and_close(benchmark::State& state, Make make) {
    for (auto _ : state) {
        QDialog* dialog = make();
        // Layout, showing, and delivery of the queued show and paint events all fall inside the
        // timed region, as when the controller opens the dialog.
        dialog->adjustSize();
        dialog->show();
        QCoreApplication::processEvents();
        // Deletion is excluded from the timing, so only the opening is measured.
        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
}

void BM_OpenTeamSetup(benchmark::State& state) {
    Fixture& f = fixture();
    open_and_close(state, [&] {
        return new TeamTagSetupWindow(nullptr, f.project, WorkspaceLocks{}, f.host,
                                      [](const auto&) { return true; });
    });
}
BENCHMARK(BM_OpenTeamSetup)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

void BM_OpenDevsListFirstTime(benchmark::State& state) {
    Fixture& f = fixture();
    // false: every opening decodes all 60 photos.
    open_and_close(state, [&] { return new DevsListWindow(nullptr, f.devs_host(false)); });
}
BENCHMARK(BM_OpenDevsListFirstTime)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

void BM_OpenDevsListAgain(benchmark::State& state) {
    Fixture& f = fixture();
    // true: thumbnails come from the fixture's map, filled by the first opening that decoded them.
    open_and_close(state, [&] { return new DevsListWindow(nullptr, f.devs_host(true)); });
}
BENCHMARK(BM_OpenDevsListAgain)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

void BM_OpenKeyDates(benchmark::State& state) {
    Fixture& f = fixture();
    open_and_close(state, [&] {
        KeyDatesWindow::Host host;
        host.dialog = f.host;
        host.state = [&f]() -> const ProjectState& { return f.project; };
        host.locks = [] { return WorkspaceLocks{}; };
        host.apply = [](const auto&) { return true; };
        // A fixed today keeps the dialog's content independent of the date the benchmark runs.
        host.today = QDate(2026, 6, 1);
        return new KeyDatesWindow(nullptr, host);
    });
}
BENCHMARK(BM_OpenKeyDates)->Unit(benchmark::kMillisecond)->Apply(bench::add_min_max_statistics);

void BM_OpenTeamReminders(benchmark::State& state) {
    Fixture& f = fixture();
    open_and_close(state, [&] {
        TeamRemindersWindow::Host host;
        host.dialog = f.host;
        host.state = [&f]() -> const ProjectState& { return f.project; };
        host.apply = [](const auto&) {};
        return new TeamRemindersWindow(nullptr, host);
    });
}
BENCHMARK(BM_OpenTeamReminders)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::add_min_max_statistics);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, because the platform plugin is chosen during
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
