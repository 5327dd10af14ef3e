/*
 * Keeps the registered window classes in a process-wide list that owns them through unique_ptr,
 * searched front to back with names compared under ASCII-only case folding. registerClass checks
 * the record, refuses a name already taken and hands out atoms in increasing order;
 * unregisterClass erases a class only while the count kept by addWindow and removeWindow is zero.
 * A pointer from registerClass or find stays valid until that class is erased, since erasing moves
 * only the unique_ptrs of the others. Every refusal in registerClass and unregisterClass is
 * reported through SetLastError.
 */
#include "Host/Window/HostWindowClass.h"
#include "Host/Window/WindowApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <memory>
#include <vector>

namespace
{
    // A function-local static is constructed on first call, whatever order static objects
    // elsewhere are initialised in.
    std::vector<std::unique_ptr<HostWindowClass>> & s_classes()
    {
        static std::vector<std::unique_ptr<HostWindowClass>> classes;
        return classes;
    }

    WCHAR s_fold( WCHAR _ch )
    {
        // Only a to z are folded, so 'w' and 'W' match but letters outside ASCII match only
        // themselves.
        return (_ch >= u'a' && _ch <= u'z') ? static_cast<WCHAR>(_ch - u'a' + u'A') : _ch;
    }

    // Walks the stored name; a terminator in _right before its end means _right is shorter, and
    // the final check rejects a longer _right, so "Main" fails against "MAINX" at _right[4].
    bool s_sameName( const std::u16string & _left, LPCWSTR _right )
    {
        size_t index = 0;
        for( ; index != _left.size(); ++index )
        {
            if( _right[index] == 0 || s_fold( _left[index] ) != s_fold( _right[index] ) )
            {
                return false;
            }
        }

        return _right[index] == 0;
    }

    // Integer atoms in place of names are not offered.
    bool s_isName( LPCWSTR _name )
    {
        // IS_INTRESOURCE catches a pointer whose value fits in 16 bits, the form an atom takes; an
        // empty name is refused as well.
        return _name != nullptr && IS_INTRESOURCE( _name ) == false && _name[0] != 0;
    }

    // Returns end() when no class matches, which every caller tests before use.
    std::vector<std::unique_ptr<HostWindowClass>>::iterator s_findClass( LPCWSTR _name )
    {
        std::vector<std::unique_ptr<HostWindowClass>> & classes = s_classes();

        auto it = classes.begin();
        for( ; it != classes.end(); ++it )
        {
            if( s_sameName( (*it)->getRecord().lpszClassName, _name ) == true )
            {
                break;
            }
        }

        return it;
    }

    // Atoms of registered classes come from the range the platform keeps for them.
    ATOM s_nextAtom = 0xC000;
}

HostWindowClass * HostWindowClass::registerClass( const WNDCLASSW & _wndClass )
{
    // Zero extra bytes are allowed; only negative counts are refused.
    if( s_isName( _wndClass.lpszClassName ) == false || _wndClass.lpfnWndProc == nullptr
        || _wndClass.cbClsExtra < 0 || _wndClass.cbWndExtra < 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return nullptr;
    }

    if( s_findClass( _wndClass.lpszClassName ) != s_classes().end() )
    {
        SetLastError( ERROR_CLASS_ALREADY_EXISTS );
        return nullptr;
    }

    // As a 16-bit ATOM the counter wraps to 0 after 0xFFFF, so 16384 registrations in all succeed;
    // atoms of unregistered classes are never handed out again.
    if( s_nextAtom == 0 )
    {
        SetLastError( ERROR_NOT_ENOUGH_MEMORY );
        return nullptr;
    }

    // Copied before construction so the stored record can point at the class's own text.
    std::u16string name( _wndClass.lpszClassName );

    HostWindowClass * windowClass = new HostWindowClass( _wndClass, name, s_nextAtom++ );
    // The list takes ownership of the new class from here.
    s_classes().emplace_back( windowClass );

    return windowClass;
}

HostWindowClass * HostWindowClass::find( LPCWSTR _name )
{
    if( s_isName( _name ) == false )
    {
        return nullptr;
    }

    auto it = s_findClass( _name );
    if( it == s_classes().end() )
    {
        return nullptr;
    }

    return it->get();
}

bool HostWindowClass::unregisterClass( LPCWSTR _name )
{
    if( s_isName( _name ) == false )
    {
        SetLastError( ERROR_CLASS_DOES_NOT_EXIST );
        return false;
    }

    auto it = s_findClass( _name );
    if( it == s_classes().end() )
    {
        SetLastError( ERROR_CLASS_DOES_NOT_EXIST );
        return false;
    }

    if( (*it)->m_windowCount != 0 )
    {
        SetLastError( ERROR_CLASS_HAS_WINDOWS );
        return false;
    }

    // Erasing destroys the class, so pointers to it and to its record's name no longer hold.
    s_classes().erase( it );

    return true;
}

HostWindowClass::HostWindowClass( const WNDCLASSW & _wndClass, const std::u16string & _name, ATOM _atom )
    : m_record( _wndClass )
    , m_name( _name )
    , m_atom( _atom )
    , m_windowCount( 0 )
{
    // The caller's texts need not outlive the registration.
    m_record.lpszClassName = m_name.c_str();
    // No menu name is kept, so the record reports none instead of pointing at the caller's text.
    m_record.lpszMenuName = nullptr;
}

ATOM HostWindowClass::getAtom() const
{
    return m_atom;
}

const WNDCLASSW & HostWindowClass::getRecord() const
{
    return m_record;
}

// Counts the live windows of the class; unregisterClass refuses while it is not zero.
void HostWindowClass::addWindow()
{
    ++m_windowCount;
}

void HostWindowClass::removeWindow()
{
    --m_windowCount;
}
