#pragma once

#include "Interface/Thread/ThreadTaskInterface.h"

#include <atomic>

namespace Tavik
{
    // The base of every task. Its flags are shared between the main thread and the worker:
    // run and complete are written on the main thread, finish and successful by the worker, cancel
    // by whoever cancels. finish is published after successful, so that the completion sees the
    // result the work step stored.
    class ThreadTask
        : public ThreadTaskInterface
    {
    public:
        ThreadTask();
        ~ThreadTask() override;

    public:
        bool isRun() const override;
        bool isComplete() const override;
        bool isSuccessful() const override;
        bool isCancel() const override;

    public:
        void main() override;
        bool run() override;
        bool cancel() override;
        bool update() override;

    protected:
        // On the worker thread; the task's success.
        virtual bool _onMain();

        // On the caller's thread when the task is handed over; false refuses it.
        virtual bool _onRun();

        virtual void _onCancel();

        // On the main thread every frame while the thread service holds the task.
        virtual void _onUpdate();

        // On the main thread, once, after the work step ended.
        virtual void _onComplete( bool _successful );

    private:
        void finish_( bool _successful );

    protected:
        std::atomic<bool> m_run;
        std::atomic<bool> m_complete;
        std::atomic<bool> m_finish;
        std::atomic<bool> m_successful;
        std::atomic<bool> m_cancel;
    };

    typedef tessel::intrusive_ptr<ThreadTask> ThreadTaskPtr;
}
