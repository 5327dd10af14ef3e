/*
 * Runs the base resource's life cycle on top of its reference count. The public isValid and
 * convert forward to overridable hooks whose defaults succeed; cache and uncache add or drop one
 * extra reference around the _cache and _uncache hooks. The first reference compiles the resource
 * and the last releases it, through _incrementZero and _decrementZero. Two convertDefault_
 * helpers, used by subclasses' _convert, run a file through a named converter and can fill in a
 * codec type from the file name.
 */
#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/ConverterServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    bool ResourceReference::isValid()
    {
        return this->_isValid();
    }

    bool ResourceReference::convert()
    {
        return this->_convert();
    }

    bool ResourceReference::cache()
    {
        // Nothing is marked cached unless the reference was taken, so a failed cache leaves no
        // count for uncache to undo.
        if( this->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceReference::cache: '%s:%s' invalid increment reference"
                , m_group.c_str()
                , m_name.c_str()
                );

            return false;
        }

        m_cache = true;

        this->_cache();

        return true;
    }

    bool ResourceReference::uncache()
    {
        // The flag and the hook go first, while the reference still keeps the resource compiled;
        // dropping it may be the last reference and release the resource.
        m_cache = false;

        this->_uncache();

        return this->decrementReference();
    }

    bool ResourceReference::_isValid()
    {
        return true;
    }

    bool ResourceReference::_loader( const Ledgrin::Metadata * _metadata )
    {
        (void)_metadata;

        return true;
    }

    bool ResourceReference::_convert()
    {
        return true;
    }

    void ResourceReference::_cache()
    {
    }

    void ResourceReference::_uncache()
    {
    }

    bool ResourceReference::_incrementZero()
    {
        // The compile result is returned, so a failed compile is reported back through the
        // reference increment that caused it.
        return this->compile();
    }

    void ResourceReference::_decrementZero()
    {
        this->release();
    }

    bool ResourceReference::convertDefault_( const tessel::const_string & _converter, const tessel::const_string & _path, tessel::const_string & _out )
    {
        // An empty path fails even when no converter is named.
        if( _path.size() == 0 )
        {
            return false;
        }

        if( _converter.size() == 0 )
        {
            // No converter named: the path stays as it is and _out is not written.
            return true;
        }

        ConverterServiceInterface * converterService = Helper::getService<ConverterServiceInterface>( m_serviceProvider );

        // Callers pass one field as path and out path: the converter reads from a copy.
        const tessel::const_string source = _path;

        // A missing converter service counts as a failed conversion and reaches the error below.
        if( converterService != nullptr && converterService->convert( _converter, m_category, source, _out ) == true )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )( "ResourceReference::convertDefault_: '%s' can't convert '%s':'%s'"
            , m_name.c_str()
            , source.c_str()
            , _converter.c_str()
            );

        return false;
    }

    bool ResourceReference::convertDefault_( const tessel::const_string & _converter, const tessel::const_string & _path, tessel::const_string & _out, tessel::const_string & _codecType )
    {
        if( this->convertDefault_( _converter, _path, _out ) == false )
        {
            return false;
        }

        // A codec already set, such as one from the record, wins; the lookup only fills an empty
        // one.
        if( _codecType.size() != 0 )
        {
            return true;
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        if( codecService != nullptr )
        {
            // When the caller passed one field as both path and out path, _path now names the
            // converted file, so the codec is looked up from that name.
            _codecType = codecService->findCodecType( _path );
        }

        // Both a missing codec service and a file name it cannot match end in this error.
        if( _codecType.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceReference::convertDefault_: '%s' you must determine codec for file '%s'"
                , m_name.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    ScriptObject * ResourceReference::_embedded()
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr )
        {
            // No script service means no script object, with no error logged.
            return nullptr;
        }

        return scriptService->wrap( m_type, this );
    }
}
