// The window's part of block editing: it owns what outlives the project shown (the copy buffer,
// the open overlap question), lends the boards its message boxes, and hands the block keys of the
// key dispatch to the board that is shown. The rules are the boards' and the core's.
#include "core/edit/block_edits.h"
#include "ui/app/vantrelle_app.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/boards/topics/topics_interaction.h"

namespace vantrelle {

BlockEditContext& VantrelleApp::block_edit_context() {
    return document_->edit_context();
}

void VantrelleApp::install_block_editing() {
    BlockEditingHost host;
    host.context = [this]() -> BlockEditContext& { return block_edit_context(); };
    host.show_information = [this](const QString& title, const QString& text) {
        message_boxes_->show_information(this, title, text);
    };
    host.project_open = [this] { return lifecycle_->has_project(); };
    host.open_block_menu = [this](std::int64_t block_id, QPoint global) {
        open_block_context_menu(block_id, global);
    };
    host.open_empty_cell_menu = [this](const BoardHit& hit, QPoint global) {
        open_empty_cell_context_menu(hit, global);
    };
    host.open_link = [this](std::int64_t block_id) { open_rendered_block_link(block_id); };
    topics_view_->interaction().set_editing_host(std::move(host));
    // A pick that would close a loop of date-moving dependences is refused: say why, rather
    // than leave the user wondering why no line appeared.
    const auto report_pick = [this](const EditResult& result) {
        const std::string& key = result.reason.empty() ? result.notice : result.reason;
        message_boxes_->show_information(this, t("dependence_type"), t(key));
    };
    topics_view_->dependence_picker().set_report(report_pick);
    if (people_view_ != nullptr) {
        people_view_->dependence_picker().set_report(report_pick);
    }
}

bool VantrelleApp::delete_selected_blocks() {
    if (active_board_ != nullptr && active_board_ == people_view_ && people_interaction()) {
        return people_interaction()->delete_selected_blocks();
    }
    return active_board_ == topics_view_ && topics_view_->interaction().delete_selected_blocks();
}

bool VantrelleApp::copy_selected_blocks() {
    if (active_board_ != nullptr && active_board_ == people_view_ && people_interaction()) {
        return people_interaction()->copy_selected_blocks();
    }
    return active_board_ == topics_view_ && topics_view_->interaction().copy_selected_blocks();
}

bool VantrelleApp::paste_copied_blocks() {
    if (active_board_ != nullptr && active_board_ == people_view_ && people_interaction()) {
        return people_interaction()->paste_copied_blocks();
    }
    return active_board_ == topics_view_ && topics_view_->interaction().paste_copied_blocks();
}

}  // namespace vantrelle
