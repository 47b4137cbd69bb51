#pragma once

#include <QLineEdit>

#include <functional>

namespace vantrelle {

// The entry that edits a row's topic in place on the topic column: flat, dark, "Segoe UI" 9.
// Each keystroke is checked by fits (a topic wider than the column may grow is refused, key by
// key and silently); Return or the loss of the focus commits, Escape cancels. After each key
// release text_changed lets the column follow the text's width.
class TopicEditor : public QLineEdit {
public:
    struct Callbacks {
        std::function<bool(const QString& text)> fits;
        std::function<void()> text_changed;
        std::function<void()> commit;
        std::function<void()> cancel;
    };

    TopicEditor(QWidget* parent, const QString& text, Callbacks callbacks);

    // Stops the callbacks (the editor is being closed).
    void detach() { detached_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Callbacks callbacks_;
    bool detached_ = false;
};

}  // namespace vantrelle
