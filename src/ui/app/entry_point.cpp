/*
 * Starts either program. run_editor and run_reader pass their edition to run_edition, which
 * creates the application, applies the shared style and names, builds the edition's window with
 * the first remaining argument as its path, and runs the event loop. Any exception from building
 * or running lands in one catch. That catch turns the exception into text with a stack trace and
 * hands it to the edition's report function, which sanitizes it, writes the start-up error log and
 * then tries a box. The Editor's box is translated by the window's localizer, or by
 * get_startup_localizer when there is no window.
 */
#include "ui/app/entry_point.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>

#include <exception>

#include "core/app/preferences.h"
#include "core/app/stack_trace.h"
#include "core/app/startup.h"
#include "core/container/leftovers.h"
#include "core/container/project_file.h"
#include "core/localization/localization_manager.h"
#include "ui/app/vantrelle_app.h"
#include "ui/app/vantrelle_application.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Both report functions use this, so the log and the box carry the same text, with the home and
// data folders handed to the sanitizer.
QString sanitized(const StartupEnvironment& environment, const QString& failure) {
    return sanitize_startup_error_text(failure, environment.home_dir, environment.data_dir);
}

// The default StartupErrorBox has no parent, since the failure may come before the window exists.
void show_message_box(const QString& title, const QString& text) {
    QMessageBox::critical(nullptr, title, text);
}

// Must run inside a catch handler, where std::current_exception names the exception being handled;
// run_edition calls it first in its catch. The stack part is appended only when a trace came back.
QString describe_startup_failure() {
    QString text = describe_exception(std::current_exception());
    const QString stack = capture_stack_trace(1);
    if (!stack.isEmpty()) {
        text += QStringLiteral("\nCalls at the entry point (innermost first):\n") + stack;
    }
    return text;
}

int run_edition(int argc, char** argv, const Edition& edition) {
    // The application is created first because the style, the argument list and every widget need
    // it. Being declared before window, it is also destroyed after it.
    VantrelleApplication application(argc, argv);
    apply_application_style(application, edition);
    // Qt's own options are taken out of the arguments; the first one left is the path.
    const QStringList arguments = QCoreApplication::arguments();
    // With no path argument the window gets an empty string.
    const QString startup_path = arguments.size() > 1 ? arguments.at(1) : QString();
    // Both are declared outside the try so the catch can still use them: window for its localizer,
    // environment for its folders.
    StartupEnvironment environment;
    std::unique_ptr<VantrelleApp> window;
    try {
        // The lookup sits inside the try so that its own failure is reported too; data_dir then
        // stays empty and the handler tries again.
        environment = StartupEnvironment::for_this_process();
        if (edition.editor_enabled) {
            window = std::make_unique<VantrelleApp>(startup_path, environment);
        } else {
            window = std::make_unique<VantrelleReaderApp>(startup_path, environment);
        }
        window->show();
        // Photo folders of projects that closed without cleaning up (a crash, a kill) go once
        // the window is up, so start-up does not wait for them.
        QTimer::singleShot(0, [] { remove_abandoned_asset_folders(QDir::tempPath()); });
        // An exception escaping the event loop also reaches the catch below, while window still
        // exists.
        return application.exec();
    } catch (...) {
        const QString failure = describe_startup_failure();
        try {
            // An empty data_dir means the first lookup never finished. If this second one throws,
            // the inner catch ends the reporting without a word.
            if (environment.data_dir.isEmpty()) {
                environment = StartupEnvironment::for_this_process();
            }
            if (!edition.editor_enabled) {
                report_reader_startup_failure(environment, failure, &show_message_box);
            } else if (window) {
                report_editor_startup_failure(environment, failure, window->localizer(),
                                              &show_message_box);
            } else {
                // With no window, a new localizer takes the language of the last project, or stays
                // English.
                const auto localizer = get_startup_localizer(environment);
                report_editor_startup_failure(environment, failure, *localizer, &show_message_box);
            }
        } catch (...) {
            // Nothing is left to tell the user with.
        }
        return 1;
    }
}

}  // namespace

int run_editor(int argc, char** argv) {
    return run_edition(argc, argv, EDITOR_EDITION);
}

int run_reader(int argc, char** argv) {
    return run_edition(argc, argv, READER_EDITION);
}

void report_editor_startup_failure(const StartupEnvironment& environment, const QString& failure,
                                   const LocalizationManager& localizer,
                                   const StartupErrorBox& show_box) {
    const QString text = sanitized(environment, failure);
    // The log is written before the box is tried, so a failure while translating or showing the
    // box still leaves the record; only the box is guarded.
    write_startup_error_log(environment.data_dir, EDITOR_EDITION, text);
    try {
        show_box(to_qstring(localizer.translate("startup_error_title")),
                 to_qstring(localizer.translate("startup_error_message", {{"error", text}})));
    } catch (...) {
        // The log is written; the box is a courtesy.
    }
}

void report_reader_startup_failure(const StartupEnvironment& environment, const QString& failure,
                                   const StartupErrorBox& show_box) {
    const QString text = sanitized(environment, failure);
    // Log first, then the box, whose text is the fixed English line, a blank line and the
    // sanitized failure.
    write_startup_error_log(environment.data_dir, READER_EDITION, text);
    try {
        show_box(QString::fromLatin1(READER_STARTUP_ERROR_TITLE),
                 QString::fromLatin1(READER_STARTUP_ERROR_TEXT) + QStringLiteral("\n\n") + text);
    } catch (...) {
        // As above.
    }
}

std::unique_ptr<LocalizationManager> get_startup_localizer(const StartupEnvironment& environment) {
    // The localizer is built before anything can fail, so every early return and the catch hand
    // back at least the English localizer.
    auto localizer = std::make_unique<LocalizationManager>(environment.locales_dir);
    try {
        PreferencesRead preferences = read_preferences(environment.data_dir);
        // The legacy file beside the program is read only when the data folder has no preferences,
        // not when they are unreadable.
        if (preferences.status == PreferencesStatus::Missing) {
            preferences = read_preferences_file(get_legacy_prefs_path(environment.program_dir));
        }
        const QString& last_project = preferences.preferences.last_project_path;
        // For example, loaded preferences that name a project moved elsewhere fail the isFile
        // check, and the box stays English.
        if (preferences.status != PreferencesStatus::Loaded || last_project.isEmpty() ||
            !QFileInfo(last_project).isFile()) {
            return localizer;
        }
        // The regular reader: a file that fails its checks simply leaves the box in English.
        ProjectFile reader(false);
        const std::optional<nlohmann::json> state = reader.read_project_state(last_project);
        // The language changes only when the state is a JSON object holding a string under
        // language.
        if (state && state->is_object()) {
            const auto language = state->find("language");
            if (language != state->end() && language->is_string()) {
                localizer->set_language(language->get<std::string>());
            }
        }
    } catch (...) {
        // English, then.
    }
    return localizer;
}

void apply_application_style(QApplication& application, const Edition& edition) {
    QCoreApplication::setApplicationName(to_qstring(APP_NAME));
    QCoreApplication::setOrganizationName(to_qstring(APP_COMPANY));
    QCoreApplication::setApplicationVersion(to_qstring(APP_VERSION));
    // Matches the .desktop file, so desktops group the windows under the edition's entry.
    QGuiApplication::setDesktopFileName(
        edition.editor_enabled ? QStringLiteral("vantrelle") : QStringLiteral("vantrelle-reader"));
    // QStyleFactory returns null when Fusion is unavailable; the platform style then stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        application.setStyle(style);
    }
    // Starts from a default palette, so only the roles set here change; the last three touch only
    // the disabled colour group.
    QPalette colors;
    colors.setColor(QPalette::Window, qcolor(WINDOW_BG));
    colors.setColor(QPalette::WindowText, qcolor(OPTION_LABEL_COLOR));
    colors.setColor(QPalette::Base, QColor(0x2f, 0x2f, 0x2f));
    colors.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    colors.setColor(QPalette::Text, qcolor(OPTION_LABEL_COLOR));
    colors.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    colors.setColor(QPalette::ButtonText, qcolor(OPTION_LABEL_COLOR));
    colors.setColor(QPalette::Highlight, QColor(0x45, 0x56, 0x65));
    colors.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    colors.setColor(QPalette::ToolTipBase, QColor(0x30, 0x30, 0x30));
    colors.setColor(QPalette::ToolTipText, qcolor(OPTION_LABEL_COLOR));
    colors.setColor(QPalette::Disabled, QPalette::Text, qcolor(OPTION_DISABLED_LABEL));
    colors.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(OPTION_DISABLED_LABEL));
    colors.setColor(QPalette::Disabled, QPalette::ButtonText, qcolor(OPTION_DISABLED_LABEL));
    application.setPalette(colors);
    application.setFont(interface_font(9));
}

}  // namespace vantrelle
