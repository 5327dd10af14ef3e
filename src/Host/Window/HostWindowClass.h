#pragma once

#include "Host/Window/WindowTypes.h"

#include <string>

// A registered window class: what its windows share. Names are matched without regard to ASCII
// letter case.
class HostWindowClass
{
public:
    // Null with the last error set when the record is unusable or the name is taken.
    static HostWindowClass * registerClass( const WNDCLASSW & _wndClass );
    static HostWindowClass * find( LPCWSTR _name );

    // Refused while windows of the class live.
    static bool unregisterClass( LPCWSTR _name );

public:
    ATOM getAtom() const;
    const WNDCLASSW & getRecord() const;

    void addWindow();
    void removeWindow();

private:
    HostWindowClass( const WNDCLASSW & _wndClass, const std::u16string & _name, ATOM _atom );

private:
    WNDCLASSW m_record;
    std::u16string m_name;
    ATOM m_atom;
    unsigned int m_windowCount;
};
