/*
 * Registers one observer for the window-mode notification and takes it off again. subscribe builds
 * the observer and passes it to add_, which keeps it and the provider only once the notification
 * service has accepted it. unsubscribe, or the destructor, later finds the same service through
 * that provider and removes the observer.
 */
#include "Nodes/WindowModeSubscription/WindowModeSubscription.h"

#include "Interface/Kernel/NotificationServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    WindowModeSubscription::WindowModeSubscription()
        : m_serviceProvider( nullptr )
        , m_observer( nullptr )
    {
    }

    WindowModeSubscription::~WindowModeSubscription()
    {
        // This way the observer is removed when the holder goes, as long as the service can still
        // be found.
        this->unsubscribe();
    }

    void WindowModeSubscription::add_( ServiceProviderInterface * _serviceProvider, Observer * _observer )
    {
        NotificationServiceInterface * notificationService = Helper::getService<NotificationServiceInterface>( _serviceProvider );

        // Without the service nothing ever tells of a window change: there is nothing to hear.
        if( notificationService == nullptr )
        {
            // Nothing else holds the observer, so it is destroyed here. m_observer stays null, so
            // isSubscribed stays false and a later subscribe may try again.
            _observer->destroy();

            return;
        }

        notificationService->addObserver( NOTIFICATION_WINDOW_MODE_CHANGED, _observer );

        // These are stored only after the service took the observer, because unsubscribe looks the
        // service up again through this same provider.
        m_serviceProvider = _serviceProvider;
        m_observer = _observer;
    }

    void WindowModeSubscription::unsubscribe()
    {
        if( m_observer == nullptr )
        {
            return;
        }

        Observer * observer = m_observer;
        // Cleared before the service call, so a second unsubscribe, including the destructor's,
        // returns at once.
        m_observer = nullptr;

        NotificationServiceInterface * notificationService = Helper::getService<NotificationServiceInterface>( m_serviceProvider );

        if( notificationService != nullptr )
        {
            notificationService->removeObserver( NOTIFICATION_WINDOW_MODE_CHANGED, observer );
        }
    }
}
