"""What the checks of the tools of tools/ share: running a tool as a game maker runs it, and the
answers every tool gives to a missing input and to no arguments at all."""

import os
import subprocess


def run(tool, *arguments):
    return subprocess.run([tool] + list(arguments), capture_output=True, text=True)


def check_command_line(tool, scratch, output, failures):
    """A missing input is named and writes nothing; no arguments print the usage."""
    result = run(tool, os.path.join(scratch, 'missing.input'), output)
    if result.returncode != 1 or 'cannot read' not in result.stderr:
        failures.append('missing input: %s' % result.stderr)
    if os.path.exists(output) or os.path.exists(output + '.tmp'):
        failures.append('a refused input left a file')

    result = run(tool)
    if result.returncode != 2 or 'usage' not in result.stderr:
        failures.append('no arguments: %s' % result.stderr)
