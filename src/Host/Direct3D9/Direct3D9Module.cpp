/*
 * Tells the program's run-time loader whether a requested library name means Direct3D 9, and gives
 * the address of that library's one export, Direct3DCreate9, which is the version linked into this
 * program.
 */
#include "Host/Direct3D9/Direct3D9Module.h"
#include "Host/Direct3D9/Direct3D9.h"

#include <cstring>

namespace
{
    template<class Char>
    bool s_isModuleName( const Char * _name )
    {
        if( _name == nullptr )
        {
            return false;
        }

        // The platform's loader matches names without regard to case, and adds ".dll" itself.
        const char * expected = "d3d9.dll";

        size_t index = 0;
        for( ; _name[index] != 0; ++index )
        {
            // A ninth character means the name is longer than "d3d9.dll", so it is refused before
            // expected is read past its end.
            if( index == 8 )
            {
                return false;
            }

            Char c = _name[index];
            if( c >= 'A' && c <= 'Z' )
            {
                c = static_cast<Char>(c - 'A' + 'a');
            }

            if( c != static_cast<Char>(expected[index]) )
            {
                return false;
            }
        }

        // Only the bare name and the full name match: "D3D9.DLL" lowercases to a match at length
        // 8, while "d3d9.d" stops at 6 and is refused.
        return index == 8 || index == 4;
    }
}

bool HostDirect3D9IsModuleName( const char * _name )
{
    return s_isModuleName( _name );
}

bool HostDirect3D9IsModuleNameW( const WCHAR * _name )
{
    return s_isModuleName( _name );
}

void * HostDirect3D9GetProcAddress( const char * _name )
{
    if( _name != nullptr && std::strcmp( _name, "Direct3DCreate9" ) == 0 )
    {
        PFN_Direct3DCreate9 create = &Direct3DCreate9;
        return reinterpret_cast<void *>(create);
    }

    return nullptr;
}
