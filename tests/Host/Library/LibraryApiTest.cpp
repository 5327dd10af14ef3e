/*
 * Exercises the host's library loading against a small shared library built beside the test
 * program that exports hostTestAnswer. Tests load it by bare name in several spellings, resolve
 * the export and call it through s_function. They check the errors for missing, misnamed,
 * non-library and folder paths. Others look up functions of built-in system library names and the
 * absolute program path that GetModuleFileNameW reports. Each successful LoadLibraryW is matched
 * with a FreeLibrary.
 */
#include "Host/Library/LibraryApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include "Support/Host/HostTestFolder.h"

namespace
{
    typedef int (*AnswerFunction)();
    typedef BOOL (*DPIAwareFunction)();

    // Turns a FARPROC into the typed function pointer F. The cast passes through a plain function
    // pointer type, so both casts stay between function pointer types.
    template<class F>
    F s_function( FARPROC _procedure )
    {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(_procedure));
    }

    class LibraryApiTest
        : public HostTestFolder
    {
    };

    TEST_F( LibraryApiTest, BareNameIsFoundInTheProgramFolderUnderItsThreeForms )
    {
        // The test library is built beside the program as libHostTestLibrary.so.
        const char16_t * names[] = {u"HostTestLibrary", u"libHostTestLibrary.so", u"libHostTestLibrary"};

        for( const char16_t * name : names )
        {
            HMODULE module = LoadLibraryW( name );
            ASSERT_NE( module, nullptr );

            FARPROC answer = GetProcAddress( module, "hostTestAnswer" );
            ASSERT_NE( answer, nullptr );
            // Calls the export through its typed pointer; 42 is what hostTestAnswer returns.
            EXPECT_EQ( s_function<AnswerFunction>( answer )(), 42 );

            EXPECT_EQ( GetProcAddress( module, "missingSymbol" ), nullptr );
            // A symbol the library lacks gives null and sets ERROR_PROC_NOT_FOUND, for each of the
            // three names.
            EXPECT_EQ( GetLastError(), ERROR_PROC_NOT_FOUND );

            EXPECT_TRUE( FreeLibrary( module ) );
        }
    }

    TEST_F( LibraryApiTest, MissingOrBrokenLibrariesFail )
    {
        EXPECT_EQ( LoadLibraryW( u"NoSuchLibrary" ), nullptr );
        EXPECT_EQ( GetLastError(), ERROR_MOD_NOT_FOUND );

        // Case is matched exactly.
        EXPECT_EQ( LoadLibraryW( u"hosttestlibrary" ), nullptr );

        // A file with the lib prefix and .so suffix but text contents. Loading it by its bare path
        // finds the file, so the failure is a bad format rather than not found.
        writeText( path( "libBroken.so" ), "not a library" );
        EXPECT_EQ( LoadLibraryW( wide( path( "Broken" ) ).c_str() ), nullptr );
        EXPECT_EQ( GetLastError(), ERROR_BAD_EXE_FORMAT );

        EXPECT_EQ( LoadLibraryW( u"" ), nullptr );
        EXPECT_EQ( GetProcAddress( nullptr, "x" ), nullptr );
        EXPECT_FALSE( FreeLibrary( nullptr ) );
    }

    TEST_F( LibraryApiTest, AFolderOfTheNameDoesNotHideTheLibrary )
    {
        WCHAR program[MAX_PATH];
        DWORD length = GetModuleFileNameW( nullptr, program, MAX_PATH );
        ASSERT_GT( length, 0u );

        // Narrows the UTF-16 program path to a std::string unit by unit, then keeps only the
        // folder, up to and including its last slash.
        std::string folder( program, program + length );
        folder.erase( folder.find_last_of( '/' ) + 1 );

        // Copies the real test library into the test folder as libPlug.so and makes a folder named
        // Plug beside it. The bare path Plug then matches both, and the load must still find the
        // library.
        writeText( path( "libPlug.so" ), readText( folder + "libHostTestLibrary.so" ) );
        ASSERT_EQ( ::mkdir( path( "Plug" ).c_str(), 0777 ), 0 );

        HMODULE module = LoadLibraryW( wide( path( "Plug" ) ).c_str() );
        ASSERT_NE( module, nullptr );
        EXPECT_NE( GetProcAddress( module, "hostTestAnswer" ), nullptr );
        EXPECT_TRUE( FreeLibrary( module ) );

        // With a trailing slash the path names only the folder, so nothing loads.
        EXPECT_EQ( LoadLibraryW( wide( path( "Plug/" ) ).c_str() ), nullptr );
    }

    TEST_F( LibraryApiTest, SystemLibrariesAreBuiltIn )
    {
        HMODULE user32 = LoadLibraryW( u"user32.dll" );
        ASSERT_NE( user32, nullptr );

        FARPROC aware = GetProcAddress( user32, "SetProcessDPIAware" );
        ASSERT_NE( aware, nullptr );
        EXPECT_NE( s_function<DPIAwareFunction>( aware )(), FALSE );
        EXPECT_TRUE( FreeLibrary( user32 ) );

        HMODULE kernel32 = LoadLibraryW( u"Kernel32.dll" );
        ASSERT_NE( kernel32, nullptr );
        EXPECT_NE( GetProcAddress( kernel32, "AttachConsole" ), nullptr );
        EXPECT_TRUE( FreeLibrary( kernel32 ) );
        // A second FreeLibrary of the same handle fails.
        EXPECT_FALSE( FreeLibrary( kernel32 ) );
    }

    TEST_F( LibraryApiTest, ProgramPathIsAbsolute )
    {
        WCHAR buffer[MAX_PATH];
        DWORD length = GetModuleFileNameW( nullptr, buffer, MAX_PATH );
        ASSERT_GT( length, 0u );
        EXPECT_EQ( buffer[0], u'/' );

        std::u16string path( buffer, length );
        EXPECT_NE( path.find( u"HostLibraryTests" ), std::u16string::npos );

        WCHAR small[4];
        // With a four-unit buffer the call returns 4 and sets ERROR_INSUFFICIENT_BUFFER. The
        // truncated path still ends with a zero in the last unit.
        EXPECT_EQ( GetModuleFileNameW( nullptr, small, 4 ), 4u );
        EXPECT_EQ( GetLastError(), ERROR_INSUFFICIENT_BUFFER );
        EXPECT_EQ( small[3], 0 );
    }
}
