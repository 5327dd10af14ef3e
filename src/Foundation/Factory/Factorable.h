#pragma once

#include <type_traits>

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

        // Whether an object of T ends as every factorable does, with neither destroy() nor
        // _destroy() of its own: its factory may then end many at once without asking each.
        template<class T>
        static constexpr bool endsPlainly() noexcept
        {
            return s_endsPlainly<T>( 0 );
        }

    protected:
        // Teardown that must run while the object is still whole, before its factory hears of it.
        virtual void _destroy();

    protected:
        Factory * m_factory;

    private:
        // An override that is not public cannot be named here: that alone tells it is one.
        template<class T>
        static constexpr auto s_endsPlainly( int ) noexcept -> decltype( &T::destroy, &T::_destroy, bool() )
        {
            return std::is_same_v<decltype( &T::destroy ), void (Factorable::*)()> && std::is_same_v<decltype( &T::_destroy ), void (Factorable::*)()>;
        }

        template<class T>
        static constexpr bool s_endsPlainly( ... ) noexcept
        {
            return false;
        }
    };
}
