/* Reads the page a setup wizard shows, for scripts/windows.py, which builds
 * it with mingw-w64 and runs it under Wine beside the wizard:
 *
 *     wizard_reader.exe <the start of the wizard's title>
 *
 * Prints one line for each visible control of the wizard's window, in UTF-8,
 * its fields separated by tabs:
 *
 *     class  left  top  right  bottom  needed  checked  text
 *
 * with the rectangle in physical pixels on the screen. `needed` is, for a
 * static text, the height its whole text takes at the control's width in the
 * wizard's font (SimSun 9 pt at the screen's dpi, as the Chinese pages ask),
 * -1 for any other control; `checked` is 1 for a ticked check box, else 0.
 * Line breaks and tabs inside a text are printed as \n and \t. Exits 1 when
 * no such window is open.
 */
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static const wchar_t *wanted_title;
static HWND wizard;
static HFONT page_font;

static BOOL CALLBACK find_wizard(HWND window, LPARAM unused)
{
    wchar_t title[512];
    (void)unused;
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 512) > 0
        && wcsncmp(title, wanted_title, wcslen(wanted_title)) == 0) {
        wizard = window;
        return FALSE;
    }
    return TRUE;
}

static void print_utf8(const wchar_t *text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char *bytes = malloc(size);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL);
    for (char *c = bytes; *c; ++c) {
        if (*c == '\n')
            fputs("\\n", stdout);
        else if (*c == '\t')
            fputs("\\t", stdout);
        else if (*c != '\r')
            fputc(*c, stdout);
    }
    free(bytes);
}

/* The height the whole of `text` takes at `width` pixels, as a static
 * control breaks it (at spaces and between Chinese characters, a word too
 * long for a line cut where it reaches the edge). */
static int needed_height(const wchar_t *text, int width)
{
    HDC screen = GetDC(NULL);
    HGDIOBJ before = SelectObject(screen, page_font);
    RECT rect = {0, 0, width, 0};
    DrawTextW(screen, text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(screen, before);
    ReleaseDC(NULL, screen);
    return rect.bottom - rect.top;
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused)
{
    wchar_t kind[64];
    RECT rect;
    int length = GetWindowTextLengthW(control);
    wchar_t *text = calloc(length + 1, sizeof(wchar_t));
    int needed = -1, checked = 0;
    (void)unused;
    if (!IsWindowVisible(control)) {
        free(text);
        return TRUE;
    }
    GetClassNameW(control, kind, 64);
    GetWindowTextW(control, text, length + 1);
    GetWindowRect(control, &rect);
    if (_wcsicmp(kind, L"Static") == 0 && length > 0)
        needed = needed_height(text, rect.right - rect.left);
    if (_wcsicmp(kind, L"Button") == 0)
        checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    print_utf8(kind);
    printf("\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t", rect.left, rect.top, rect.right, rect.bottom, needed, checked);
    print_utf8(text);
    fputc('\n', stdout);
    free(text);
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    HDC screen;
    if (argc != 2) {
        fputs("usage: wizard_reader.exe <the start of the wizard's title>\n", stderr);
        return 2;
    }
    /* Physical pixels, as the wizard (which is dpi aware) lays itself out. */
    SetProcessDPIAware();
    wanted_title = argv[1];
    EnumWindows(find_wizard, 0);
    if (!wizard)
        return 1;
    screen = GetDC(NULL);
    page_font = CreateFontW(-MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                            FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH, L"宋体");
    ReleaseDC(NULL, screen);
    EnumChildWindows(wizard, print_control, 0);
    DeleteObject(page_font);
    return 0;
}
