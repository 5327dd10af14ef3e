#pragma once

namespace Tavik
{
    // An engine object of the script library that holds script objects and may outlive the
    // interpreter (const strings, callables kept by listeners, entity generators). While it holds
    // any, it is on one list; when the interpreter is about to stop, every one on it lets its
    // script objects go, since nothing may touch them afterwards. Main thread only.
    class ScriptKeeper
    {
    public:
        ScriptKeeper() noexcept;
        virtual ~ScriptKeeper();

        ScriptKeeper( const ScriptKeeper & ) = delete;
        ScriptKeeper & operator = ( const ScriptKeeper & ) = delete;

    public:
        static void releaseAll();

    protected:
        // Drops (or replaces with engine copies) the script objects held; called once, with the
        // interpreter still running, after the keeper left the list.
        virtual void releaseScript() = 0;

        void keep_();
        void unkeep_();

    private:
        ScriptKeeper * m_prev;
        ScriptKeeper * m_next;
        bool m_kept;
    };
}
