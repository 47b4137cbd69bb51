// Fills the setup feature's context from the main window's services.
#include <QDir>
#include <QFileInfo>

#include "core/app/editions.h"
#include "ui/app/vantrelle_app.h"
#include "ui/setup/setup_controller.h"

namespace vantrelle {

// The returned controller is a child of app, so Qt deletes it together with the main window. Each
// callback below captures app by reference and depends on that ordering.
SetupController* create_setup_controller(VantrelleApp& app) {
    SetupContext context;
    context.window = &app;
    context.editor_enabled = app.is_editor_enabled();
    context.edition_name = QString::fromUtf8(app.edition().app_edition.data(),
                                             static_cast<qsizetype>(app.edition().app_edition.size()));
    // "assets/icons/vantrelle_editor.png": the 128 px file beside it is the sharpest start for
    // the 72 px header icon; the plain name serves when it is missing.
    const QFileInfo icon(QDir(app.environment().assets_dir)
                             .filePath(QString::fromUtf8(app.edition().app_icon_png.data(),
                                                         static_cast<qsizetype>(
                                                             app.edition().app_icon_png.size()))
                                           .section(u'/', 1)));
    const QString sized = icon.dir().filePath(icon.completeBaseName() + QStringLiteral("_128.png"));
    // The icon path resolves to the _128 sibling only when that file exists on disk at startup.
    // Otherwise it resolves to the edition's own PNG path under the assets folder.
    context.about_icon_path = QFileInfo::exists(sized) ? sized : icon.filePath();
    // State, lifecycle and the services are reached through lambdas rather than stored pointers.
    // Each call therefore sees the window's current object, for example the state after an undo.
    context.state = [&app]() -> const ProjectState& { return app.state(); };
    context.lifecycle = [&app]() -> ProjectLifecycle& { return app.lifecycle(); };
    context.translate = [&app](std::string_view key, const PlaceholderValues& values) {
        return app.t(key, values);
    };
    context.ribbon = [&app] { return app.ribbon(); };
    context.floating_popups = [&app] { return app.floating_popups(); };
    context.message_boxes = [&app]() -> MessageBoxes& { return app.message_boxes(); };
    context.file_dialogs = [&app]() -> ProjectFileDialogs& { return app.file_dialogs(); };
    context.project_path = [&app] { return app.current_project_path(); };
    context.dialog_folder = [&app] { return app.get_current_dialog_folder(); };
    // A QDate copied once here, so the controller keeps the start day even if the app runs past
    // midnight.
    context.today = app.today();
    // A team change can alter the board layout, the default-team icon and the line filters, so all
    // three refresh.
    context.teams_changed = [&app] {
        app.apply_board_mode_layout();
        app.update_default_team_button_icon();
        app.update_line_filter_buttons();
    };
    context.devs_changed = [&app] { app.apply_board_mode_layout(); };
    context.redraw = [&app] { app.draw_roadmap_grid(); };
    context.export_workspace = [&app] { return app.export_workspace(); };
    context.import_workspace = [&app] { return app.import_workspace(); };
    context.restore_focus = [&app] { app.restore_main_canvas_focus(); };
    context.open_url = [&app](const QString& url) {
        // Answers false when the app has no URL opener set, without calling it.
        return app.url_opener() && app.url_opener()(url);
    };
    return new SetupController(std::move(context), &app);
}

}  // namespace vantrelle
