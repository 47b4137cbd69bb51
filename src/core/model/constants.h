#pragma once

#include <array>
#include <string_view>

// Constants of the project state: default teams and colors, limits and the block palette.
namespace vantrelle {

inline constexpr std::string_view DEFAULT_TEAM_TAG = "Level Art";
inline constexpr std::string_view NEW_PROJECT_TEAM_TAG = "Defaut";
inline constexpr std::string_view NEW_PROJECT_TEAM_COLOR = "#d8bf5a";
inline constexpr std::string_view BLOCK_COLOR = "#8a6f9f";
inline constexpr std::string_view KEY_DATE_COLOR = "#d8bf5a";

inline constexpr int ROW_HEIGHT = 32;
inline constexpr int MIN_LINE_HEIGHT = 12;
inline constexpr int MAX_LINE_HEIGHT = 64;

// The texts of the board and display modes in files and in the drop-downs' fallbacks; the state
// holds BoardMode and DisplayMode.
inline constexpr std::string_view BOARD_MODE_TOPICS = "Topics";
inline constexpr std::string_view BOARD_MODE_PEOPLE = "People";
inline constexpr std::string_view BOARD_MODE_TIME_SUMMARY = "Time Summary";

inline constexpr std::string_view DISPLAY_MODE_DAYS = "days";
inline constexpr std::string_view DISPLAY_MODE_WEEKS = "weeks";

// The texts of the dependence types in files and in the type menu, in the order of
// DependenceType; anything else reads as the first ("Free").
inline constexpr std::array<std::string_view, 5> DEPENDENCE_TYPES = {
    "Free", "Strict", "From Begin", "From End", "Push Back"};
inline constexpr std::array<std::string_view, 5> DEPENDENCE_TYPE_KEYS = {
    "dependence_free", "dependence_strict", "dependence_from_begin", "dependence_from_end",
    "dependence_push_back"};


// A hostile file can claim any row count; rows are materialised, so the count is capped. Real
// roadmaps stay far below this; rows listed explicitly in the file are always kept.
inline constexpr long long MAX_ROW_COUNT = 100000;

// Opaque JSON values copied from a file (warnings, snapshots, clone ids) are refused beyond this
// nesting depth, because copying, comparing and writing JSON recurse.
inline constexpr int MAX_OPAQUE_JSON_DEPTH = 256;

struct TeamColor {
    std::string_view team;
    std::string_view color;
};

inline constexpr std::array<std::string_view, 22> DEFAULT_TEAM_TAGS = {
    "Animation",    "BRM",         "Charater Art",     "Cinematics",  "Cinematics Lighting",
    "Env Art",      "GPP",         "Gamedesign",       "Level Art",   "Level Design",
    "Lighting Art", "Narrative Design", "QA",          "SFX",         "Tech Art",
    "Tech Chara",   "Tech Engine", "Tech LD",          "Tech Render", "Tech Tool",
    "UI",           "VFX"};

inline constexpr std::array<TeamColor, 22> DEFAULT_TEAM_COLORS = {{
    {"Animation", "#d18a45"},    {"BRM", "#8b6a4f"},          {"Charater Art", "#365c8c"},
    {"Cinematics", "#b64f4f"},   {"Cinematics Lighting", "#c7a84f"},
    {"Env Art", "#4f9a95"},      {"Gamedesign", "#b66f8f"},   {"GPP", "#7f8b4f"},
    {"Level Art", "#5f9a63"},    {"Level Design", "#4f7fa8"}, {"Lighting Art", "#d2bc63"},
    {"Narrative Design", "#bfa45a"}, {"QA", "#9a7a55"},       {"SFX", "#806aa8"},
    {"Tech Art", "#8a8f94"},     {"Tech Chara", "#a94747"},   {"Tech Engine", "#5d74a0"},
    {"Tech LD", "#76543f"},      {"Tech Render", "#4f8f75"},  {"Tech Tool", "#bf7a3f"},
    {"UI", "#6f7478"},           {"VFX", "#c05a4a"},
}};

inline constexpr std::array<std::string_view, 48> BLOCK_COLOR_PALETTE = {
    "#8a6f9f", "#75639a", "#6a6f9f", "#5d74a0", "#4f7fa8", "#3f6f98", "#4d8f9f", "#4f9a95",
    "#3f827d", "#4f8f75", "#5f9a63", "#4d7f52", "#7f8b4f", "#697847", "#9b8f50", "#bfa45a",
    "#d18a45", "#b8783f", "#bf7a3f", "#a9683b", "#b66f5a", "#a85f78", "#b66f8f", "#9a6f93",
    "#806aa8", "#6e5f91", "#b64f4f", "#c05a4a", "#a94747", "#8f3f3f", "#8b6a4f", "#76543f",
    "#9a7a55", "#6d5a49", "#8a8f94", "#747a80", "#6f7478", "#5d6266", "#a0a0a0", "#8c8c8c",
    "#707070", "#555555", "#303030", "#242424", "#f2f2f2", "#d8d8d8", "#c6c6c6", "#111111"};

// The key dates dialog's colors, in the order its palette shows them.
inline constexpr std::array<std::string_view, 30> KEY_DATE_COLORS = {
    "#b64f4f", "#a94747", "#c05a4a", "#b66f5a", "#bf7a3f", "#d18a45", "#b88746", "#c7a84f",
    "#bfa45a", "#d2bc63", "#7f8b4f", "#6f8f58", "#5f9a63", "#4f8f75", "#4f9a95", "#4d8f9f",
    "#4f7fa8", "#5d74a0", "#365c8c", "#6a6f9f", "#806aa8", "#8a6f9f", "#9a6f93", "#b66f8f",
    "#a85f78", "#8b6a4f", "#9a7a55", "#8a8f94", "#6f7478", "#a0a0a0"};

// The interface languages a project may name (the language menu's keys).
inline constexpr std::array<std::string_view, 21> PROJECT_LANGUAGES = {
    "English", "United States", "Français",   "German",   "Spanish",    "Italian",
    "Portuguese", "Dutch",      "Polish",     "Czech",    "Turkish",    "Arabic",
    "Hindi",   "Simplified Chinese", "Traditional Chinese", "Japanese", "Korean",
    "Indonesian", "Thai",       "Vietnamese", "Ukrainian"};
inline constexpr std::string_view DEFAULT_PROJECT_LANGUAGE = "English";

}  // namespace vantrelle
