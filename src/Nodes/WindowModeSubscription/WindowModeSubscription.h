#pragma once

#include "Nodes/GeneratorObserverMethod/GeneratorObserverMethod.h"

#include "Foundation/Resolution.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // A node's one subscription to the window-mode notification, taken while the node is active.
    // Subscribing twice keeps the first observer; the subscription never outlives its holder.
    class WindowModeSubscription
    {
    public:
        WindowModeSubscription();
        ~WindowModeSubscription();

        WindowModeSubscription( const WindowModeSubscription & ) = delete;
        WindowModeSubscription & operator = ( const WindowModeSubscription & ) = delete;

    public:
        template<class C>
        void subscribe( ServiceProviderInterface * _serviceProvider, C * _self, void (C::*_method)( bool, Resolution ) )
        {
            if( m_observer != nullptr )
            {
                return;
            }

            this->add_( _serviceProvider, new GeneratorObserverMethod<C, bool, Resolution>( _self, _method ) );
        }

        void unsubscribe();

        bool isSubscribed() const
        {
            return m_observer != nullptr;
        }

    protected:
        void add_( ServiceProviderInterface * _serviceProvider, Observer * _observer );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        Observer * m_observer;
    };
}
