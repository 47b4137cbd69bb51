#pragma once

#include <QFrame>
#include <QLabel>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The language menu: a borderless window under the ribbon's language button, one row per
// language of the menu with its flag, its own name and a tick on the current one.
namespace vantrelle {

class LanguageImages;

inline constexpr std::string_view LANGUAGE_MENU_FRAME = "#5a5a5a";
inline constexpr std::string_view LANGUAGE_MENU_BG = "#2b2b2b";
inline constexpr std::string_view LANGUAGE_MENU_HOVER_BG = "#3a3a3a";
// After the menu lost the focus, how long it waits before closing: a click that moves the focus
// back into it meanwhile keeps it open.
inline constexpr int LANGUAGE_MENU_FOCUS_CLOSE_DELAY_MS = 80;

class LanguageMenuRow : public QWidget {
public:
    LanguageMenuRow(std::string language, bool current, LanguageImages& images,
                    std::function<void(const std::string&)> on_choose, QWidget* parent);

    const std::string& language() const { return language_; }
    bool is_current() const { return tick_ != nullptr; }
    bool is_hovered() const { return hovered_; }
    QLabel* flag_label() const { return flag_; }
    QLabel* name_label() const { return name_; }
    QLabel* tick_label() const { return tick_; }
    void set_hovered(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string language_;
    LanguageImages& images_;
    std::function<void(const std::string&)> on_choose_;
    QLabel* flag_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* tick_ = nullptr;
    bool hovered_ = false;
};

class LanguageMenu : public QFrame {
public:
    struct Callbacks {
        // The language key of the row the left button was released on.
        std::function<void(const std::string&)> on_choose;
        // The menu stopped being the active window or lost the keyboard focus.
        std::function<void()> on_focus_lost;
        // Escape.
        std::function<void()> on_escape;
    };
    LanguageMenu(const std::string& current_language, LanguageImages& images, Callbacks callbacks,
                 QWidget* parent);

    const std::vector<LanguageMenuRow*>& rows() const { return rows_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<LanguageMenuRow*> rows_;
    Callbacks callbacks_;
};

}  // namespace vantrelle
