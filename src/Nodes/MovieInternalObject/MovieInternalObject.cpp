/*
 * Lets a movie layer stand in for a node that the game's scripts own. Compiling takes a reference
 * on the resource and asks the movie's listener, by the resource's group and name, for a script
 * object. Activation hands that object back to the listener and expects a scriptable Node, which
 * becomes this node's child and follows its hide state. Deactivation detaches that node and tells
 * the listener, and release gives back both the resource reference and the object. Activation
 * reads the resource and the object that compiling set up.
 */
#include "Nodes/MovieInternalObject/MovieInternalObject.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceInternalObject/ResourceInternalObject.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"

namespace Tavik
{
    MovieInternalObject::MovieInternalObject()
        : m_resourceInternalObject( nullptr )
        , m_resourceInternalObjectHeld( false )
        , m_movie( nullptr )
        , m_internalObject( nullptr )
        , m_internalNode( nullptr )
    {
    }

    MovieInternalObject::~MovieInternalObject()
    {
        this->releaseInternalObject_();
    }

    void MovieInternalObject::setMovie( Movie * _movie )
    {
        m_movie = _movie;
    }

    void MovieInternalObject::setResourceInternalObject( ResourceInternalObject * _resource )
    {
        if( Helper::exchangeHeldResource( m_resourceInternalObject, m_resourceInternalObjectHeld, _resource ) == false )
        {
            return;
        }

        // Recompiling takes the reference on the new resource in _compile and asks the listener
        // again for the object it names.
        this->recompile();
    }

    void MovieInternalObject::releaseInternalObject_()
    {
        if( m_internalObject == nullptr )
        {
            return;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding != nullptr )
        {
            // The object is let go through the script binding; without a binding the pointer is
            // only cleared.
            binding->decref( m_internalObject );
        }

        m_internalObject = nullptr;
    }

    bool MovieInternalObject::_compile()
    {
        if( m_movie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_compile '%s' movie not setup"
                , m_name.c_str()
                );

            return false;
        }

        if( m_resourceInternalObject == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_compile '%s' resource not setup"
                , m_name.c_str()
                );

            return false;
        }

        // The resource must compile before its group and name are read; if it does not, nothing is
        // held and the held flag keeps its old value.
        if( m_resourceInternalObject->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_compile '%s' resource '%s' not compile"
                , m_name.c_str()
                , m_resourceInternalObject->getName().c_str()
                );

            return false;
        }

        // Marks the reference as held, so that _release, the failure path below or a new resource
        // gives it back through the held-resource helpers.
        m_resourceInternalObjectHeld = true;

        const tessel::const_string & group = m_resourceInternalObject->getInternalGroup();
        const tessel::const_string & name = m_resourceInternalObject->getInternalName();

        // Without a listener for this event, internalObject stays null and the compile fails
        // below, just as it does when the listener returns nothing.
        ScriptObject * callable = m_movie->getEvent( EVENT_MOVIE_GET_INTERNAL );
        ScriptObject * internalObject = nullptr;

        if( callable != nullptr )
        {
            EventCallResult call;
            call.initialize( m_serviceProvider, EVENT_MOVIE_GET_INTERNAL, callable );
            call.callObject( internalObject, nullptr, "(ss)", group.c_str(), name.c_str() );
        }

        if( internalObject == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_compile '%s' resource '%s' can't find internal object '%s:%s'"
                , m_name.c_str()
                , m_resourceInternalObject->getName().c_str()
                , group.c_str()
                , name.c_str()
                );

            // A failed compile holds nothing: no release follows it.
            Helper::releaseHeldResource( m_resourceInternalObject, m_resourceInternalObjectHeld );

            return false;
        }

        // The object is kept until _release or the destructor gives it back through
        // releaseInternalObject_.
        m_internalObject = internalObject;

        return true;
    }

    void MovieInternalObject::_release()
    {
        // The resource reference goes first and the script object second; releaseInternalObject_
        // returns at once when no object is held.
        Helper::releaseHeldResource( m_resourceInternalObject, m_resourceInternalObjectHeld );

        this->releaseInternalObject_();
    }

    bool MovieInternalObject::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        const tessel::const_string & group = m_resourceInternalObject->getInternalGroup();
        const tessel::const_string & name = m_resourceInternalObject->getInternalName();

        ScriptObject * callable = m_movie->getEvent( EVENT_MOVIE_ACTIVATE_INTERNAL );
        ScriptObject * result = nullptr;

        if( callable != nullptr )
        {
            EventCallResult call;
            call.initialize( m_serviceProvider, EVENT_MOVIE_ACTIVATE_INTERNAL, callable );
            // The listener gets back the same object it returned at compile time and must answer
            // with the node to show.
            call.callObject( result, nullptr, "(O)", m_internalObject );
        }

        if( result == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_activate '%s' resource '%s' can't get internal node '%s:%s'"
                , m_name.c_str()
                , m_resourceInternalObject->getName().c_str()
                , group.c_str()
                , name.c_str()
                );

            return false;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        Scriptable * scriptable = nullptr;
        Node * node = nullptr;

        // A result is accepted only if it is a scriptable engine object whose class derives from
        // Node; anything else is logged with its script type and refused.
        if( binding->extractScriptable( result, &scriptable ) == true )
        {
            node = dynamic_cast<Node *>(scriptable);
        }

        if( node == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_activate '%s' resource '%s' get internal node '%s:%s' invalid type %s"
                , m_name.c_str()
                , m_resourceInternalObject->getName().c_str()
                , group.c_str()
                , name.c_str()
                , binding->objectReprType( result ).c_str()
                );

            // The rejected result is let go before returning, so its reference is not kept.
            binding->decref( result );

            return false;
        }

        // The node lives with its script object; the engine object outlives this call.
        binding->decref( result );

        // If the node cannot be added as a child, activation fails and m_internalNode stays null,
        // so deactivation does not try to detach it.
        if( this->addChildren( node ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieInternalObject::_activate '%s' resource '%s' get internal node '%s:%s' invalid add children"
                , m_name.c_str()
                , m_resourceInternalObject->getName().c_str()
                , group.c_str()
                , name.c_str()
                );

            return false;
        }

        m_internalNode = node;

        // The borrowed node is hidden when either flag is set; for example, m_hide false with
        // m_localHide true still hides it.
        m_internalNode->hide( m_hide == true || m_localHide == true );

        return true;
    }

    void MovieInternalObject::_deactivate()
    {
        // The base deactivates first, then the borrowed node is detached, and only after that is
        // the listener told.
        Node::_deactivate();

        if( m_internalNode != nullptr )
        {
            // The member is cleared before the node is touched, so any _localHide that reaches
            // this node while the borrowed one is being taken off finds nothing to forward to.
            Node * internalNode = m_internalNode;
            m_internalNode = nullptr;

            internalNode->hide( m_hide == true || m_localHide == true );
            internalNode->removeFromParent();
        }

        ScriptObject * callable = m_movie != nullptr ? m_movie->getEvent( EVENT_MOVIE_DEACTIVATE_INTERNAL ) : nullptr;

        // No call is made without a listener or without a compiled object; the borrowed node has
        // been detached above in either case.
        if( callable == nullptr || m_internalObject == nullptr )
        {
            return;
        }

        EventCall call;
        call.initialize( m_serviceProvider, EVENT_MOVIE_DEACTIVATE_INTERNAL, callable );
        call.callIgnoreResult( "(O)", m_internalObject );
    }

    void MovieInternalObject::_localHide( bool _value )
    {
        if( m_internalNode == nullptr )
        {
            return;
        }

        // Combines the new local flag with m_hide in the same way activation combines both flags.
        m_internalNode->hide( _value == true || m_hide == true );
    }
}
