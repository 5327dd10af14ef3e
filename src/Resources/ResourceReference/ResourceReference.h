#pragma once

#include "Resources/Loadable/Loadable.h"
#include "Resources/Reference/Reference.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Foundation/Factory/Factorable.h"
#include "Foundation/Identity/Identity.h"
#include "Foundation/Resource/Resource.h"
#include "Kernel/Scriptable/Scriptable.h"
#include "Foundation/tessel/const_string.h"

#include <new>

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
            , m_category()
            , m_group()
            , m_cache( false )
            , m_namesLent( false )
        {
        }

        ~ResourceReference() override
        {
            if( m_namesLent == false )
            {
                m_category.~const_string();
                m_group.~const_string();
            }
        }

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
            this->ownNames();

            m_category = _category;
        }

        const tessel::const_string & getCategory() const noexcept
        {
            return m_category;
        }

        // An equal one is kept as it is.
        void setGroup( const tessel::const_string & _group )
        {
            this->ownNames();

            m_group = _group;
        }

        // Category and group names lent by an owner that holds a reference to each for as long
        // as the resource may use them: a pak's resources share a few, and counting each
        // resource's would be a good part of making and ending it. Taken as given when the
        // resource has names already.
        void lendNames( tessel::const_string_holder * _category, tessel::const_string_holder * _group ) noexcept
        {
            if( m_namesLent == true || m_category.size() != 0 || m_group.size() != 0 )
            {
                this->setCategory( tessel::const_string( _category ) );
                this->setGroup( tessel::const_string( _group ) );

                return;
            }

            new (&m_category) tessel::const_string( _category, tessel::const_string_holder::adopt_reference );
            new (&m_group) tessel::const_string( _group, tessel::const_string_holder::adopt_reference );

            m_namesLent = true;
        }

        // Lent names become references of the resource's own, before the lender lets go of
        // them.
        void ownNames() noexcept
        {
            if( m_namesLent == false )
            {
                return;
            }

            m_namesLent = false;

            tessel::const_string_holder * category = m_category.holder();
            tessel::const_string_holder * group = m_group.holder();

            new (&m_category) tessel::const_string( category );
            new (&m_group) tessel::const_string( group );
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

        // Ended by the destructor unless lent (see lendNames).
        union
        {
            tessel::const_string m_category;
        };

        union
        {
            tessel::const_string m_group;
        };

        bool m_cache;
        bool m_namesLent;
    };
}
