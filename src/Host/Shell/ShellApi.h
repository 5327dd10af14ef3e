#pragma once

#include "Host/Types.h"

// The shell's path helpers, silent file deletion and the user's shared folders.
// Paths are UTF-16 in buffers of MAX_PATH characters; both '/' and '\\' separate names, and a
// separator the helpers add is '/'.

#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif

// Joins _more to _path with one separator between them. An empty _path takes _more as it is,
// so an absolute folder stays absolute. FALSE, with _path unchanged, when the result would not
// fit into MAX_PATH characters.
BOOL PathAppendW( LPWSTR _path, LPCWSTR _more );

// Drops one trailing separator unless it is the root; answers the address of the new end when
// one was dropped, else of the last character.
LPWSTR PathRemoveBackslashW( LPWSTR _path );

// Cuts the last name and its separator ("/a/b" gives "/a", "/a" gives "/", "a" gives "");
// FALSE when nothing could be cut.
BOOL PathRemoveFileSpecW( LPWSTR _path );

BOOL PathIsDirectoryW( LPCWSTR _path );

#define FO_DELETE 0x0003u

#define FOF_SILENT 0x0004u
#define FOF_NOCONFIRMATION 0x0010u
#define FOF_ALLOWUNDO 0x0040u
#define FOF_NOERRORUI 0x0400u

typedef WORD FILEOP_FLAGS;

typedef struct _SHFILEOPSTRUCTW
{
    HWND hwnd;
    UINT wFunc;
    LPCWSTR pFrom;
    LPCWSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW, * LPSHFILEOPSTRUCTW;

// Deletes each name of pFrom (names ended by an empty name): a file, or a folder with all it
// holds. Nothing goes to a recycle bin and nothing asks a person, so only FO_DELETE without
// FOF_ALLOWUNDO is offered. Symbolic links are removed, never followed. Names are taken
// literally: no wildcards. Answers 0, or the error code of the first name that failed.
int SHFileOperationW( LPSHFILEOPSTRUCTW _fileOp );

#define CSIDL_APPDATA 0x001A
#define CSIDL_COMMON_MUSIC 0x0035
#define CSIDL_COMMON_PICTURES 0x0036
#define CSIDL_FLAG_CREATE 0x8000

#define SHGFP_TYPE_CURRENT 0u

// The roaming application-data folder is $XDG_DATA_HOME (else $HOME/.local/share); the pictures
// and music folders are the user's XDG folders (user-dirs.dirs, else $HOME/Pictures and
// $HOME/Music); CSIDL_FLAG_CREATE creates a missing one.
HRESULT SHGetFolderPathW( HWND _owner, int _folder, HANDLE _token, DWORD _flags, LPWSTR _path );

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Opens a document or URL with the desktop's handler: "open" (or null) starts xdg-open, found
// on PATH, with _file as its one argument, directly and without a shell, in the current folder
// and environment; the handler is not waited for (its end is collected in the background).
// Other verbs, parameters and folders are not offered. Answers a value above 32 when the
// handler was started, SE_ERR_FNF when it could not be, SE_ERR_NOASSOC for an empty file.
HINSTANCE ShellExecuteW( HWND _owner, LPCWSTR _operation, LPCWSTR _file, LPCWSTR _parameters, LPCWSTR _directory, INT _showCommand );
