#pragma once

#include "Scene/Node/Node.h"

#include "Nodes/Arrow/Arrow.h"

#include "Interface/Input/MousePickerTrapInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Math/box2f.h"

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    class MousePickerSystemInterface;

    // A node that is its own picker trap over a rectangle of the window, and writes every call
    // it hears into a shared journal.
    class TestHotSpot
        : public Node
        , public MousePickerTrapInterface
    {
    public:
        static std::vector<std::string> & journal();

        // Made through a test factory, with the test provider; ended with destroy.
        static TestHotSpot * make( const char * _name );

    public:
        void join( MousePickerSystemInterface * _picker );
        void leave( MousePickerSystemInterface * _picker );

    public:
        MousePickerTrapInterface * getPickerTrap() override;

        bool pick( const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow ) override;
        bool onHandleMouseEnter( const mt::vec2f & _point ) override;
        void onHandleMouseLeave() override;
        PickerTrapState * getPickerState() override;
        ScriptObject * getPickerEmbed() override;

        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    public:
        // The window rectangle the trap covers, edges included.
        mt::box2f area = mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 1.f ) );
        bool enterResult = true;
        bool takeEvents = true;
        // Runs after the journal line of every enter, leave and input call.
        std::function<void( TestHotSpot * )> action;

        // Writes no journal line and formats none; the benchmark counts on a quiet trap.
        bool quiet = false;

        const RenderViewportInterface * lastViewport = nullptr;
        const RenderCameraInterface * lastCamera = nullptr;

    protected:
        bool write_( const std::string & _event, bool _result );

    protected:
        PickerTrapState * m_pickerState = nullptr;
    };

    // The mouse arrow itself (or a class of the test's over it), made through a test factory
    // with the test provider; ended with destroy.
    template<class T = Arrow>
    T * makeTestArrow()
    {
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<T>>();

        T * arrow = static_cast<T *>(s_factory->createObject());
        setupTestArrow( arrow );

        return arrow;
    }

    void setupTestArrow( Arrow * _arrow );

    std::string testPointText( const mt::vec2f & _point );
}
