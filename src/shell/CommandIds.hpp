// The program's command and control numbers. Code refers to commands by
// these names; the numbers are the ones the menus, toolbar and string table
// were laid out with.
#pragma once

namespace velmora::shell {

// The settings dialog's fields.
inline constexpr int IDC_NUM_SLAVES = 1002;
inline constexpr int IDC_SECONDS_PER_BYTE = 1003;

// The program's own commands.
inline constexpr int ID_COMPUTE = 32772;
inline constexpr int ID_SLAVES = 32775;

// Commands added to the original set, numbered after the program's own.
inline constexpr int ID_COMPUTE_AGAIN = 32776;
inline constexpr int ID_VIEW_LABELS = 32777;
inline constexpr int ID_VIEW_WHOLE_RUN = 32778;
inline constexpr int ID_VIEW_COLOUR_BLIND = 32779;
inline constexpr int ID_FILE_EXPORT_TRACE = 32780;
inline constexpr int ID_VIEW_SLAVE_STATISTICS = 32781;
inline constexpr int ID_VIEW_SPEEDUP_STUDY = 32782;
inline constexpr int ID_STOP = 32783;
inline constexpr int ID_FILE_EXPORT_CHART = 32784;

// Standard commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// Size of the recent-file list.
inline constexpr int kRecentFiles = 4;

} // namespace velmora::shell
