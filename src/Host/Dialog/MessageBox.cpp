/*
 * Message boxes are shown through SDL, or printed as one line on standard error. s_showBox reads
 * the button set from the low four bits of the type, the default button from MB_DEFBUTTON2 and the
 * icon from bits 4 to 7. It falls back to the printed line when headless, when SDL fails, or when
 * no button was pressed, and then answers the default button's id. MessageBoxW converts both
 * strings to UTF-8 and then goes through MessageBoxA.
 */
#include "Host/Dialog/MessageBox.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    struct ButtonSet
    {
        int first;
        const char * firstText;
        int second;
        const char * secondText;
        int count;
    };

    ButtonSet s_buttons( UINT _type )
    {
        // Any style value other than MB_OKCANCEL and MB_YESNO, MB_OK included, gives one OK button
        // with an empty second slot.
        switch( _type & 0x0Fu )
        {
        case MB_OKCANCEL:
            return ButtonSet{IDOK, "OK", IDCANCEL, "Cancel", 2};
        case MB_YESNO:
            return ButtonSet{IDYES, "Yes", IDNO, "No", 2};
        default:
            break;
        }

        return ButtonSet{IDOK, "OK", 0, nullptr, 1};
    }

    int s_defaultButton( UINT _type )
    {
        ButtonSet buttons = s_buttons( _type );
        // MB_DEFBUTTON2 is ignored with a single button, so MB_OK | MB_DEFBUTTON2 still answers
        // IDOK.
        if( (_type & MB_DEFBUTTON2) != 0 && buttons.count == 2 )
        {
            return buttons.second;
        }

        return buttons.first;
    }

    bool s_hasText( const char * _value )
    {
        return _value != nullptr && _value[0] != '\0';
    }

    int s_headlessBox( const char * _text, const char * _caption, UINT _type )
    {
        // A null caption or text counts as empty: caption "Error" and text "Disk full" print
        // "Error: Disk full" plus a newline. The newline is added only when the text does not
        // already end in one.
        std::string line = _caption != nullptr ? _caption : "";
        line += ": ";
        line += _text != nullptr ? _text : "";
        if( line.empty() == true || line.back() != '\n' )
        {
            line += '\n';
        }

        std::fwrite( line.data(), 1, line.size(), stderr );
        // Flushed so the line is out before the box's answer is returned.
        std::fflush( stderr );

        return s_defaultButton( _type );
    }

    int s_showBox( const char * _text, const char * _caption, UINT _type )
    {
        if( HostMessageBoxHeadless() == true )
        {
            return s_headlessBox( _text, _caption, _type );
        }

        ButtonSet buttons = s_buttons( _type );
        int defaultButton = s_defaultButton( _type );

        // The second slot is filled only for two buttons, and the loop below reads only the first
        // buttons.count entries.
        SDL_MessageBoxButtonData data[2];
        data[0] = SDL_MessageBoxButtonData{0, buttons.first, buttons.firstText};
        if( buttons.count == 2 )
        {
            data[1] = SDL_MessageBoxButtonData{0, buttons.second, buttons.secondText};
        }

        for( int index = 0; index != buttons.count; ++index )
        {
            // The default button also answers the Return key in the SDL box.
            if( data[index].buttonid == defaultButton )
            {
                data[index].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            }
        }

        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The icon bits are compared as a whole, not tested one by one: MB_ICONWARNING (0x30)
        // contains MB_ICONERROR's bit 0x10, so a bit test would take a warning for an error.
        if( (_type & 0xF0u) == MB_ICONERROR )
        {
            flags = SDL_MESSAGEBOX_ERROR;
        }
        else if( (_type & 0xF0u) == MB_ICONWARNING )
        {
            flags = SDL_MESSAGEBOX_WARNING;
        }

        SDL_MessageBoxData box;
        std::memset( &box, 0, sizeof( box ) );
        box.flags = flags;
        box.window = nullptr;
        box.title = _caption != nullptr ? _caption : "";
        box.message = _text != nullptr ? _text : "";
        box.numbuttons = buttons.count;
        box.buttons = data;

        int pressed = 0;
        if( SDL_ShowMessageBox( &box, &pressed ) != 0 || pressed <= 0 )
        {
            // No box could be shown (or it was closed without a button): say it where a person
            // may still read it.
            return s_headlessBox( _text, _caption, _type );
        }

        // The button ids were set to IDOK, IDCANCEL, IDYES or IDNO, so the pressed id is already
        // the value to return.
        return pressed;
    }
}

bool HostMessageBoxHeadless()
{
    const char * driver = std::getenv( "SDL_VIDEODRIVER" );
    if( driver != nullptr && (std::strcmp( driver, "offscreen" ) == 0 || std::strcmp( driver, "dummy" ) == 0) )
    {
        return true;
    }

    // An empty variable counts as unset here, just like a missing one.
    if( s_hasText( std::getenv( "DISPLAY" ) ) == false && s_hasText( std::getenv( "WAYLAND_DISPLAY" ) ) == false )
    {
        return true;
    }

    return false;
}

int MessageBoxA( HWND _owner, LPCSTR _text, LPCSTR _caption, UINT _type )
{
    (void)_owner;

    return s_showBox( _text, _caption, _type );
}

int MessageBoxW( HWND _owner, LPCWSTR _text, LPCWSTR _caption, UINT _type )
{
    std::string text;
    std::string caption;

    // A null string stays empty, so it reaches MessageBoxA as "". A failed conversion returns 0
    // with an error code and neither shows nor prints anything.
    if( (_text != nullptr && HostPath::toUtf8( _text, text ) == false)
        || (_caption != nullptr && HostPath::toUtf8( _caption, caption ) == false) )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return 0;
    }

    return MessageBoxA( _owner, text.c_str(), caption.c_str(), _type );
}
