/*
 * Adds script methods to the kernel-level classes declared in declareNodeScriptClasses, and
 * declares the schedule manager interface. Most methods bind a member function directly. A few are
 * proxy members that run on the shared NodeScriptMethod passed in as _method. uncache and pick go
 * through the free wrappers in the anonymous namespace, which take the script's object as their
 * first argument. Derived classes such as Node reach these methods through the bases listed at
 * declaration.
 */
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptFunctions.h"
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Resources/ResourceReference/ResourceReference.h"

#include "Scene/Affector/Affector.h"
#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Animatable/Animatable.h"
#include "Scene/Camera/Camera.h"
#include "Scene/Colorable/Colorable.h"
#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"
#include "Scene/Join/Join.h"
#include "Scene/Renderable/Renderable.h"
#include "Scene/Transformation3D/Transformation3D.h"

#include "Interface/Input/ArrowInterface.h"
#include "Interface/Input/MousePickerTrapInterface.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderViewportInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"

#include "Foundation/Identity/Identity.h"
#include "Foundation/Resource/Resource.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // Wrapped as a free function so that uncache binds as a proxy function taking the resource
        // first.
        void ResourceReference_uncache( ResourceReference * _resource )
        {
            _resource->uncache();
        }

        // The trap is the script's self; the point, viewport, camera and arrow come from the
        // call's arguments.
        bool MousePickerTrap_pick( MousePickerTrapInterface * _trap, const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
        {
            // A pick without its viewport and camera has no world to look at.
            if( _viewport == nullptr || _camera == nullptr )
            {
                // The viewport is tested first: with both None the message reads
                // 'MousePickerTrap::pick invalid viewport None'.
                quillet::throw_exception( "MousePickerTrap::pick invalid %s None", _viewport == nullptr ? "viewport" : "camera" );
            }

            // _arrow is passed on as given, without a check.
            return _trap->pick( _point, _viewport, _camera, _arrow );
        }
    }

    // _method is the object registerNodeScriptApi keeps for the whole run, and each proxy member
    // below is bound to it.
    void defineKernelScriptMethods( NodeScriptMethod * _method )
    {
        // Join exposes only its three getters.
        quillet::class_definition<Join>()
            .define_method( "getLeft", &Join::getLeft )
            .define_method( "getRight", &Join::getRight )
            .define_method( "getOffset", &Join::getOffset );

        // Affector exposes only stop.
        quillet::class_definition<Affector>()
            .define_method( "stop", &Affector::stop );

        // Identity is a base of both Node and ResourceReference, so both reach these three
        // methods.
        quillet::class_definition<Identity>()
            .define_method( "setName", &Identity::setName )
            .define_method( "getName", &Identity::getName )
            .define_method( "getType", &Identity::getType );

        // setScale is the only setter here routed through NodeScriptMethod. The two relation calls
        // at the end are the other proxies, and the rest bind Transformation3D directly.
        quillet::class_definition<Transformation3D>()
            .define_method( "setLocalPosition", &Transformation3D::setLocalPosition )
            .define_method( "getLocalPosition", &Transformation3D::getLocalPosition )
            .define_method( "setCoordinate", &Transformation3D::setCoordinate )
            .define_method( "getCoordinate", &Transformation3D::getCoordinate )
            .define_method( "setOrigin", &Transformation3D::setOrigin )
            .define_method( "getOrigin", &Transformation3D::getOrigin )
            .define_method_proxy_member( "setScale", _method, &NodeScriptMethod::s_setScale )
            .define_method( "getScale", &Transformation3D::getScale )
            .define_method( "setOrientationX", &Transformation3D::setOrientationX )
            .define_method( "getOrientationX", &Transformation3D::getOrientationX )
            .define_method( "setOrientationY", &Transformation3D::setOrientationY )
            .define_method( "getOrientationY", &Transformation3D::getOrientationY )
            .define_method( "setOrientationZ", &Transformation3D::setOrientationZ )
            .define_method( "getOrientationZ", &Transformation3D::getOrientationZ )
            .define_method( "setOrientation", &Transformation3D::setOrientation )
            .define_method( "getOrientation", &Transformation3D::getOrientation )
            .define_method( "setAngle", &Transformation3D::setAngle )
            .define_method( "getAngle", &Transformation3D::getAngle )
            .define_method( "translate", &Transformation3D::translate )
            .define_method( "lookAt", &Transformation3D::lookAt )
            .define_method( "resetTransformation", &Transformation3D::resetTransformation )
            .define_method_proxy_member( "setRelationTransformation", _method, &NodeScriptMethod::s_setRelationTransformation )
            .define_method_proxy_member( "removeRelationTransformation", _method, &NodeScriptMethod::s_removeRelationTransformation );

        // compile, release and isCompile bind the members as they are, with no proxy in between.
        quillet::class_definition<Resource>()
            .define_method( "compile", &Resource::compile )
            .define_method( "release", &Resource::release )
            .define_method( "isCompile", &Resource::isCompile );

        // Reference is a base of ResourceReference, so resources get these counting methods.
        quillet::class_definition<Reference>()
            .define_method( "incrementReference", &Reference::incrementReference )
            .define_method( "decrementReference", &Reference::decrementReference )
            .define_method( "countReference", &Reference::countReference );

        // cache binds the member, while uncache goes through the wrapper above.
        quillet::class_definition<ResourceReference>()
            .define_method( "getCategory", &ResourceReference::getCategory )
            .define_method( "getGroup", &ResourceReference::getGroup )
            .define_method( "cache", &ResourceReference::cache )
            .define_method_proxy_function( "uncache", &ResourceReference_uncache );

        // These are the hide flags and their queries; Node gets them as a base.
        quillet::class_definition<Renderable>()
            .define_method( "hide", &Renderable::hide )
            .define_method( "isHide", &Renderable::isHide )
            .define_method( "localHide", &Renderable::localHide )
            .define_method( "isLocalHide", &Renderable::isLocalHide );

        // Local and personal color and alpha are four set/get pairs, each bound straight to
        // Colorable.
        quillet::class_definition<Colorable>()
            .define_method( "setLocalColor", &Colorable::setLocalColor )
            .define_method( "getLocalColor", &Colorable::getLocalColor )
            .define_method( "setLocalAlpha", &Colorable::setLocalAlpha )
            .define_method( "getLocalAlpha", &Colorable::getLocalAlpha )
            .define_method( "setPersonalColor", &Colorable::setPersonalColor )
            .define_method( "getPersonalColor", &Colorable::getPersonalColor )
            .define_method( "setPersonalAlpha", &Colorable::setPersonalAlpha )
            .define_method( "getPersonalAlpha", &Colorable::getPersonalAlpha );

        // play is the only proxy member here; stop and the other eighteen bind Animatable
        // directly.
        quillet::class_definition<Animatable>()
            .define_method_proxy_member( "play", _method, &NodeScriptMethod::s_play )
            .define_method( "stop", &Animatable::stop )
            .define_method( "isPlay", &Animatable::isPlay )
            .define_method( "getPlayId", &Animatable::getPlayId )
            .define_method( "setSpeedFactor", &Animatable::setSpeedFactor )
            .define_method( "getSpeedFactor", &Animatable::getSpeedFactor )
            .define_method( "setFirstFrame", &Animatable::setFirstFrame )
            .define_method( "setLastFrame", &Animatable::setLastFrame )
            .define_method( "setTiming", &Animatable::setTiming )
            .define_method( "getTiming", &Animatable::getTiming )
            .define_method( "setPlayCount", &Animatable::setPlayCount )
            .define_method( "getPlayCount", &Animatable::getPlayCount )
            .define_method( "getPlayIterator", &Animatable::getPlayIterator )
            .define_method( "setLoop", &Animatable::setLoop )
            .define_method( "getLoop", &Animatable::getLoop )
            .define_method( "setInterval", &Animatable::setInterval )
            .define_method( "getIntervalBegin", &Animatable::getIntervalBegin )
            .define_method( "getIntervalEnd", &Animatable::getIntervalEnd )
            .define_method( "interrupt", &Animatable::interrupt )
            .define_method( "isInterrupt", &Animatable::isInterrupt );

        // Both switches bind directly; GlobalHandleAdapter is a base of Node.
        quillet::class_definition<GlobalHandleAdapter>()
            .define_method( "enableGlobalMouseEvent", &GlobalHandleAdapter::enableGlobalMouseEvent )
            .define_method( "enableGlobalKeyEvent", &GlobalHandleAdapter::enableGlobalKeyEvent );

        // All three bind Affectorable directly, and Node lists it as a base.
        quillet::class_definition<Affectorable>()
            .define_method( "addAffector", &Affectorable::addAffector )
            .define_method( "stopAffector", &Affectorable::stopAffector )
            .define_method( "stopAllAffectors", &Affectorable::stopAllAffectors );

        // The viewport interface gives scripts only getViewport.
        quillet::class_definition<RenderViewportInterface>()
            .define_method( "getViewport", &RenderViewportInterface::getViewport );

        // These are read-only queries; the one setter, setRenderTarget, is added on Camera below.
        quillet::class_definition<RenderCameraInterface>()
            .define_method( "getCameraRenderport", &RenderCameraInterface::getCameraRenderport )
            .define_method( "getRenderTarget", &RenderCameraInterface::getRenderTarget )
            .define_method( "isOrthogonalProjection", &RenderCameraInterface::isOrthogonalProjection );

        // Camera adds setRenderTarget and gets the queries above through its declared base.
        quillet::class_definition<Camera>()
            .define_method( "setRenderTarget", &Camera::setRenderTarget );

        // pick is bound only through the checking wrapper, never to the member itself.
        quillet::class_definition<MousePickerTrapInterface>()
            .define_method_proxy_function( "pick", &MousePickerTrap_pick );
    }

    // Declares and defines ScheduleManagerInterface in one chain with the binding's own cast; it
    // is not part of declareNodeScriptClasses.
    void declareScheduleManagerScriptClass( NodeScriptMethod * _method )
    {
        // schedule is the only proxy member; remove, removeAll, freeze, freezeAll, isFreeze and
        // time bind the interface directly.
        quillet::interface_scope<ScheduleManagerInterface>( "ScheduleManagerInterface", true )
            .define_method_proxy_member( "schedule", _method, &NodeScriptMethod::s_ScheduleManagerInterface_schedule )
            .define_method( "remove", &ScheduleManagerInterface::remove )
            .define_method( "removeAll", &ScheduleManagerInterface::removeAll )
            .define_method( "freeze", &ScheduleManagerInterface::freeze )
            .define_method( "freezeAll", &ScheduleManagerInterface::freezeAll )
            .define_method( "isFreeze", &ScheduleManagerInterface::isFreeze )
            .define_method( "time", &ScheduleManagerInterface::time );
    }
}
