/*
 * Gives objects one entry point, loader, which passes a metadata record to the derived class's
 * _loader and returns its result; copying is deleted.
 */
#pragma once

namespace Ledgrin
{
    class Metadata;
}

namespace Tavik
{
    // An object that takes its values from a metadata record.
    class Loadable
    {
    public:
        Loadable() noexcept = default;
        virtual ~Loadable() = default;

        Loadable( const Loadable & ) = delete;
        Loadable & operator = ( const Loadable & ) = delete;

    public:
        bool loader( const Ledgrin::Metadata * _metadata )
        {
            return this->_loader( _metadata );
        }

    protected:
        virtual bool _loader( const Ledgrin::Metadata * _metadata ) = 0;
    };
}
