/*
 * Implements the script helpers that need services. The text lookups go through the text service,
 * and the shared s_textEntry turns a missing key into a script exception. getTextByKey converts
 * the stored UTF-8 into a unicode string in two passes. textures collects texture file names with
 * a visitor. The utf8/unicode helpers convert whole strings, and the memory functions read the
 * allocator counters.
 */
#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"
#include "Foundation/tessel/allocator.h"

#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

#include <cstdio>

namespace Tavik
{
    HelperScriptMethod::HelperScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
    }

    HelperScriptMethod::~HelperScriptMethod()
    {
    }

    bool HelperScriptMethod::s_hasTextByKey( const tessel::const_string & _key )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        // False both when there is no text service and when the key is unknown.
        return textService != nullptr && textService->existText( _key, nullptr ) == true;
    }

    namespace
    {
        // The calling function's name goes into the message, for example "Tavik.getTextByKey
        // invalid get key X". A key that exists but comes with a null entry raises the same way.
        const TextEntryInterface * s_textEntry( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _key, const char * _function )
        {
            TextServiceInterface * textService = Helper::getService<TextServiceInterface>( _serviceProvider );

            const TextEntryInterface * entry = nullptr;

            if( textService == nullptr || textService->existText( _key, &entry ) == false || entry == nullptr )
            {
                quillet::throw_exception( "Tavik.%s invalid get key %s", _function, _key.c_str() );
            }

            return entry;
        }
    }

    PyObject * HelperScriptMethod::s_getTextByKey( const tessel::const_string & _key )
    {
        const TextEntryInterface * entry = s_textEntry( m_serviceProvider, _key, "getTextByKey" );

        const tessel::const_string & text = entry->getValue();

        UnicodeServiceInterface * unicodeService = Helper::getService<UnicodeServiceInterface>( m_serviceProvider );

        // The first pass, with a null buffer, only measures. For "héllo", 6 UTF-8 bytes, it
        // reports 5, and the second pass then fills a buffer of exactly that size.
        std::uint32_t length = 0;

        if( unicodeService == nullptr || unicodeService->utf8ToUnicode( text.c_str(), (std::int32_t)text.size(), nullptr, 0, &length ) == false )
        {
            quillet::throw_exception( "Tavik.getTextByKey invalid text key %s convert %s to unicode", _key.c_str(), text.c_str() );
        }

        // Empty text returns at once and skips the second pass on a zero-length buffer.
        if( length == 0 )
        {
            return quillet::unicode_from_wchar_size( u"", 0 );
        }

        WString unicode( length, u'\0' );

        if( unicodeService->utf8ToUnicode( text.c_str(), (std::int32_t)text.size(), &unicode[0], length, nullptr ) == false )
        {
            quillet::throw_exception( "Tavik.getTextByKey invalid text key %s convert %s to unicode", _key.c_str(), text.c_str() );
        }

        return quillet::unicode_from_wchar_size( unicode.data(), unicode.size() );
    }

    std::uint32_t HelperScriptMethod::s_getTextCharCountByKey( const tessel::const_string & _key )
    {
        const TextEntryInterface * entry = s_textEntry( m_serviceProvider, _key, "getTextCharCountByKey" );

        // The count is the byte size of the stored UTF-8 value. For example, "héllo" gives 6.
        return (std::uint32_t)entry->getValue().size();
    }

    PyObject * HelperScriptMethod::s_objects()
    {
        return quillet::list_new( 0 );
    }

    PyObject * HelperScriptMethod::s_textures()
    {
        class MyVisitorRenderTexture
            : public VisitorRenderTextureInterface
        {
        public:
            explicit MyVisitorRenderTexture( PyObject * _list )
                : m_list( _list )
            {
            }

        public:
            void visitRenderTexture( RenderTextureInterface * _texture ) override
            {
                PyObject * name = quillet::ptr( _texture->getFileName() );

                // A name that fails to convert is left out, and the visit continues.
                if( name == nullptr )
                {
                    quillet::check_error();

                    return;
                }

                // The list keeps its own reference to the name, so the local one is dropped.
                quillet::list_appenditem( m_list, name );
                Py_DECREF( name );
            }

        protected:
            PyObject * m_list;
        };

        // Without a texture service, the empty list is returned as it is.
        PyObject * list = quillet::list_new( 0 );

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        if( textureService != nullptr )
        {
            MyVisitorRenderTexture visitor( list );
            textureService->visitTexture( &visitor );
        }

        return list;
    }

    float HelperScriptMethod::s_watchdog( const String & _tag )
    {
        (void)_tag;

        return 0.f;
    }

    bool HelperScriptMethod::s_is_class( PyObject * _object )
    {
        return quillet::is_class( _object );
    }

    void HelperScriptMethod::s_addGlobalModule( const String & _name, PyObject * _module )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr )
        {
            return;
        }

        scriptService->addGlobalModule( _name, scriptobject( _module ) );
    }

    bool HelperScriptMethod::s_isValidWindowMode()
    {
        return true;
    }

    PyObject * HelperScriptMethod::s_utf8ToUnicode( const String & _text )
    {
        WString unicode;

        // A failed conversion gives an empty string rather than an error.
        if( Helper::utf8ToUnicode( m_serviceProvider, _text.c_str(), _text.size(), unicode ) == false )
        {
            return quillet::unicode_from_wchar_size( u"", 0 );
        }

        return quillet::unicode_from_wchar_size( unicode.data(), unicode.size() );
    }

    PyObject * HelperScriptMethod::s_unicodeToUtf8( const WString & _text )
    {
        String utf8;

        if( Helper::unicodeToUtf8( m_serviceProvider, _text.c_str(), _text.size(), utf8 ) == false )
        {
            // The result is a bytes object, and it is empty when conversion fails.
            return PyBytes_FromStringAndSize( "", 0 );
        }

        return PyBytes_FromStringAndSize( utf8.data(), (Py_ssize_t)utf8.size() );
    }

    void HelperScriptMethod::s_debug()
    {
        std::fputs( "debug!\n", stdout );
        std::fflush( stdout );
    }

    std::uint32_t HelperScriptMethod::s_globalmemoryuse()
    {
        // The allocator's counter is narrowed to 32 bits for the script.
        return (std::uint32_t)tessel_allocator_globalmemoryuse();
    }

    std::uint32_t HelperScriptMethod::s_memoryuse()
    {
        return (std::uint32_t)tessel_allocator_memoryuse();
    }
}
