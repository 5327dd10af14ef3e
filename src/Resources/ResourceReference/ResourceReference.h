#pragma once

#include "Resources/Reference/Reference.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Foundation/Factory/Factorable.h"
#include "Foundation/Identity/Identity.h"
#include "Foundation/Loadable/Loadable.h"
#include "Foundation/Resource/Resource.h"
#include "Foundation/Scriptable/Scriptable.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The base of every resource: a named, typed object declared by a pak's data block. It holds
    // only its record's values until the first reference compiles it; the last one releases it.
    class ResourceReference
        : public Factorable
        , public Resource
        , public Identity
        , public Reference
        , public Loadable
        , public Scriptable
    {
    public:
        // Inline, as the ends of its bases: the resources of a pak are made and ended by the
        // thousand.
        ResourceReference() noexcept
            : m_serviceProvider( nullptr )
            , m_cache( false )
        {
        }

        ~ResourceReference() override = default;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider )
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const noexcept
        {
            return m_serviceProvider;
        }

    public:
        // An equal one is kept as it is.
        void setCategory( const tessel::const_string & _category )
        {
            m_category = _category;
        }

        const tessel::const_string & getCategory() const noexcept
        {
            return m_category;
        }

        // An equal one is kept as it is.
        void setGroup( const tessel::const_string & _group )
        {
            m_group = _group;
        }

        const tessel::const_string & getGroup() const noexcept
        {
            return m_group;
        }

        bool isCached() const noexcept
        {
            return m_cache;
        }

    public:
        bool isValid();
        bool convert();

    public:
        // Each call takes one more reference; uncache drops one.
        bool cache();
        bool uncache();

    public:
        virtual void accept( ResourceVisitor * _visitor ) = 0;

    protected:
        virtual bool _isValid();
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        virtual bool _convert();
        virtual void _cache();
        virtual void _uncache();

    protected:
        bool _incrementZero() override;
        void _decrementZero() override;

    protected:
        // Wraps the resource under its type name through the script service.
        ScriptObject * _embedded() override;

    protected:
        bool convertDefault_( const tessel::const_string & _converter, const tessel::const_string & _path, tessel::const_string & _out );
        bool convertDefault_( const tessel::const_string & _converter, const tessel::const_string & _path, tessel::const_string & _out, tessel::const_string & _codecType );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        tessel::const_string m_category;
        tessel::const_string m_group;

        bool m_cache;
    };
}
