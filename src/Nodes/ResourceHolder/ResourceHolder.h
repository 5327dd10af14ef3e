#pragma once

namespace Tavik
{
    // The resource a node draws on, and whether the node holds its one reference on it. The
    // node's compile takes the reference, its release gives it back; replacing the resource
    // gives back the old one's first.
    template<class T>
    class ResourceHolder
    {
    public:
        ResourceHolder()
            : m_resource( nullptr )
            , m_referenced( false )
        {
        }

        ResourceHolder( const ResourceHolder & ) = delete;
        ResourceHolder & operator = ( const ResourceHolder & ) = delete;

    public:
        // False, changing nothing, when _resource is the one held already.
        bool set( T * _resource )
        {
            if( m_resource == _resource )
            {
                return false;
            }

            this->release();

            m_resource = _resource;

            return true;
        }

        T * get() const
        {
            return m_resource;
        }

        // Takes the reference, which compiles the resource on its first one; false when the
        // resource does not compile (or none is set).
        bool take()
        {
            if( m_resource == nullptr )
            {
                return false;
            }

            if( m_referenced == true )
            {
                return true;
            }

            if( m_resource->incrementReference() == false )
            {
                return false;
            }

            m_referenced = true;

            return true;
        }

        void release()
        {
            if( m_referenced == false )
            {
                return;
            }

            m_referenced = false;

            m_resource->decrementReference();
        }

        bool isReferenced() const
        {
            return m_referenced;
        }

    protected:
        T * m_resource;
        bool m_referenced;
    };
}
