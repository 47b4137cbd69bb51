#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

class QFocusEvent;
class QKeyEvent;

// The field that opens over a block on a double click to edit its text in place (the Topics
// board's look: a flat yellow field, bold dark text, centred). It only reports what the user did;
// the interaction object decides what a commit writes. It remembers the block by id, so whatever
// happens to the block list while it is open, the text goes to the block it was opened on.
namespace vantrelle {

inline constexpr std::string_view BLOCK_TEXT_EDITOR_BG = "#f0d978";
inline constexpr std::string_view BLOCK_TEXT_EDITOR_FG = "#202020";
inline constexpr int BLOCK_TEXT_EDITOR_MIN_WIDTH = 80;
inline constexpr int BLOCK_TEXT_EDITOR_MIN_HEIGHT = 8;
inline constexpr int BLOCK_TEXT_EDITOR_MARGIN = 8;

class TopicsBlockTextEditor : public QLineEdit {
public:
    // commit: Return, or the focus left the field. cancel: Escape.
    TopicsBlockTextEditor(std::int64_t block_id, const QString& text, QWidget* parent,
                          std::function<void()> commit, std::function<void()> cancel);

    std::int64_t block_id() const { return block_id_; }
    void set_callbacks(std::function<void()> commit, std::function<void()> cancel) {
        commit_ = std::move(commit);
        cancel_ = std::move(cancel);
    }
    // Width and height for a block drawn width pixels wide on lines line_height high.
    static QSize editor_size(double drawn_width, int line_height);
    // Centres the field on a point of its parent.
    void center_on(QPointF center);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::int64_t block_id_;
    std::function<void()> commit_;
    std::function<void()> cancel_;
};

}  // namespace vantrelle
