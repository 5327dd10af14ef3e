/*
 * Keeps every ScriptKeeper that holds script objects on one doubly linked list headed by s_first.
 * keep_ pushes a keeper at the front and does nothing if it is already listed. unkeep_ unlinks it
 * and is called by the destructor, so a destroyed keeper never stays listed.
 */
#include "Script/ScriptKeeper/ScriptKeeper.h"

namespace Tavik
{
    namespace
    {
        ScriptKeeper * s_first = nullptr;
    }

    ScriptKeeper::ScriptKeeper() noexcept
        : m_prev( nullptr )
        , m_next( nullptr )
        , m_kept( false )
    {
    }

    ScriptKeeper::~ScriptKeeper()
    {
        this->unkeep_();
    }

    void ScriptKeeper::releaseAll()
    {
        // Each pass unlinks the head before releaseScript, so the loop advances and releaseScript
        // runs with its keeper already off the list.
        while( s_first != nullptr )
        {
            ScriptKeeper * keeper = s_first;
            keeper->unkeep_();
            keeper->releaseScript();
        }
    }

    void ScriptKeeper::keep_()
    {
        if( m_kept == true )
        {
            return;
        }

        m_kept = true;
        m_prev = nullptr;
        m_next = s_first;

        if( s_first != nullptr )
        {
            s_first->m_prev = this;
        }

        s_first = this;
    }

    void ScriptKeeper::unkeep_()
    {
        if( m_kept == false )
        {
            return;
        }

        m_kept = false;

        if( m_prev != nullptr )
        {
            m_prev->m_next = m_next;
        }
        else
        {
            s_first = m_next;
        }

        if( m_next != nullptr )
        {
            m_next->m_prev = m_prev;
        }

        m_prev = nullptr;
        m_next = nullptr;
    }
}
