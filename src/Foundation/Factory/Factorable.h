#pragma once

namespace Tavik
{
    class Factory;

    // Base of every object that a factory makes. Its owner ends it with destroy(), which hands
    // it back to the factory that made it.
    class Factorable
    {
    public:
        Factorable() noexcept
            : m_factory( nullptr )
        {
        }

        virtual ~Factorable() = default;

        Factorable( const Factorable & ) = delete;
        Factorable & operator = ( const Factorable & ) = delete;

    public:
        void setFactory( Factory * _factory ) noexcept
        {
            m_factory = _factory;
        }

        Factory * getFactory() const noexcept
        {
            return m_factory;
        }

    public:
        // An object whose destroy() can run either has a factory or overrides destroy().
        virtual void destroy();

    protected:
        // Teardown that must run while the object is still whole, before its factory hears of it.
        virtual void _destroy();

    protected:
        Factory * m_factory;
    };
}
