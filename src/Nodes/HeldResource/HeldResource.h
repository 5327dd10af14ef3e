#pragma once

namespace Tavik
{
    namespace Helper
    {
        // A node's resource and whether the node holds one reference on it. Replacing it gives
        // the held reference back first; false when _next is the current one, which changes
        // nothing. The caller recompiles after a change.
        template<class T>
        bool exchangeHeldResource( T *& _current, bool & _held, T * _next )
        {
            if( _current == _next )
            {
                return false;
            }

            if( _held == true )
            {
                _current->decrementReference();
                _held = false;
            }

            _current = _next;

            return true;
        }

        // Gives the held reference back, when there is one.
        template<class T>
        void releaseHeldResource( T * _resource, bool & _held )
        {
            if( _held == true )
            {
                _resource->decrementReference();
            }

            _held = false;
        }
    }
}
