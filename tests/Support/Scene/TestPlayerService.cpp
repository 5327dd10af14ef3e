/*
 * Registers TestPlayerService in the test provider once, through a create callback, and maps
 * screen points and deltas to the world linearly with the public scale and offset.
 */
#include "Support/Scene/TestPlayerService.h"

#include "Support/TestServices.h"



namespace Tavik
{
    namespace
    {
        // Passed to TestServices::add as the maker of the service; it never fails.
        bool createTestPlayerService( PlayerServiceInterface ** _service )
        {
            *_service = new TestPlayerService;

            return true;
        }
    }

    TestPlayerService * TestPlayerService::get()
    {
        // The static pointer makes registration happen on the first get only; later calls return
        // the same object.
        static TestPlayerService * s_service = static_cast<TestPlayerService *>(TestServices::get().add<PlayerServiceInterface>( &createTestPlayerService ));

        return s_service;
    }

    void TestPlayerService::calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint )
    {
        // With scale 2 and offset (10,0), the screen point (3,4) maps to (16,8).
        _worldPoint = mt::vec2f( _screenPoint.x * scale + offset.x, _screenPoint.y * scale + offset.y );
    }

    void TestPlayerService::calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta )
    {
        (void)_screenPoint;

        // Deltas take the scale but not the offset: (1,-1) at scale 2 gives (2,-2), whatever the
        // point.
        _worldDelta = mt::vec2f( _screenDelta.x * scale, _screenDelta.y * scale );
    }

    MousePickerSystemInterface * TestPlayerService::getMousePickerSystem()
    {
        // Null until a test assigns mousePickerSystem.
        return mousePickerSystem;
    }

    GlobalHandleSystemInterface * TestPlayerService::getGlobalHandleSystem()
    {
        return globalHandleSystem;
    }
}
