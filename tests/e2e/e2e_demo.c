/* A Win32 console program for the end-to-end test: it prints every one of
 * its strings on a line of its own, the code-page strings as raw bytes and
 * the UTF-16 strings converted to UTF-8, so the test can read back exactly
 * what a replacement wrote into the program file. Built by mingw-w64
 * (i686 -> PE32, x86_64 -> PE32+). Keep the texts in step with e2e_wine.sh. */
#include <stdio.h>
#include <windows.h>

#define TITLE "E2E title: the quick brown fox"
#define OPEN "Open the file"
#define SAVE "Save all changes"
#define CLOSE "Close"
#define EXIT "Exit"
#define WIDE_TITLE L"E2E wide title text"
#define WIDE_OPEN L"Wide open"
#define WIDE_CLOSE L"Wide close now"

/* Each group starts with a zero guard: the scanners read every byte offset,
 * and without it the tail of whatever the linker put before the group (the
 * "t" of a string's last byte and its zero, read as one UTF-16 unit) would
 * run into the first text. */
static const struct {
    char guard;
    char title[sizeof TITLE];
    char open[sizeof OPEN];
    char save[sizeof SAVE];
    char close[sizeof CLOSE];
    char exit[sizeof EXIT];
} kTexts = {0, TITLE, OPEN, SAVE, CLOSE, EXIT};

static const struct {
    wchar_t guard;
    wchar_t title[sizeof WIDE_TITLE / sizeof(wchar_t)];
    wchar_t open[sizeof WIDE_OPEN / sizeof(wchar_t)];
    wchar_t close[sizeof WIDE_CLOSE / sizeof(wchar_t)];
} kWideTexts = {0, WIDE_TITLE, WIDE_OPEN, WIDE_CLOSE};

/* Pointer tables, as programs keep menus: the pointer-driven scans find the
 * strings through them (and on PE32 through the code's absolute addresses). */
const char* const kItems[] = {kTexts.open, kTexts.save, kTexts.close, kTexts.exit};
const wchar_t* const kWideItems[] = {kWideTexts.open, kWideTexts.close};

/* The volatile parameters keep the compiler from printing a fixed byte count
 * it knows from the array: the program must find the zero terminator, as
 * real programs do, so a shortened translation prints shortened. */
static void PrintText(const char* volatile text) {
    fputs(text, stdout);
    fputc('\n', stdout);
}

static void PrintWide(const wchar_t* volatile text) {
    char utf8[1024];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, NULL, NULL);
    if (n > 0) fputs(utf8, stdout);
    fputc('\n', stdout);
}

int main(void) {
    PrintText(kTexts.title);
    for (int i = 0; i < 4; ++i) PrintText(kItems[i]);
    PrintWide(kWideTexts.title);
    for (int i = 0; i < 2; ++i) PrintWide(kWideItems[i]);
    return 0;
}
