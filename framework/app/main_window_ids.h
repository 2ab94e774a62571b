#pragma once
// Resource and command numbers of the standalone's main window, shared by the resource script
// (main_window.rc) and the code. Plain defines: the resource compiler reads this file too.
#define ZIB_IDR_ACCELERATORS 40000
#define ZIB_IDD_MAIN_WINDOW 40001
#define ZIB_IDR_MENU 40004
#define ZIB_ID_ABOUT 40005
#define ZIB_ID_PREFERENCES 40006
#define ZIB_ID_QUIT 40007
#define ZIB_ID_READ_MANUAL 40008
// The framework's debug commands; this build ignores them.
#define ZIB_ID_DEBUG_FIRST 40025
#define ZIB_ID_DEBUG_LAST 40028
#define ZIB_ID_SAVE_SCREENSHOT 40029
// The timed screenshot of a screenshot run.
#define ZIB_TIMER_SCREENSHOT 1001

// The preferences dialog and its controls.
#define ZIB_IDD_PREFERENCES 40100
#define ZIB_IDC_DRIVER 40101
#define ZIB_IDC_INPUT_DEVICE 40102
#define ZIB_IDC_OUTPUT_DEVICE 40103
#define ZIB_IDC_SAMPLE_RATE 40104
#define ZIB_IDC_BUFFER_SIZE 40105
#define ZIB_IDC_MIDI_INPUT 40106
#define ZIB_IDC_MIDI_OUTPUT 40107
