#!/usr/bin/env python3
"""journal-remedies.py SOURCE BUILD WORK

The README's remedies for a damaged or removed commit journal, on the real
Qarn: a turn of the sample's European career stopped before each step of its
commit (UX7_TEST_COMMIT_STOP), its journal cut at every length and its last
line written again (cuts that leave the same journal are run once), or
removed; the turn run again and, where it stops, the campaign mended by hand
and the turn run once more. Each must end with the files of an undisturbed
turn. Too long for the suite (some minutes); the suite runs the same
remedies on a small commit in process (FileCommitTest) and a few of these
cuts (CampaignTurnProgramTest). Prints each case that does not end so, and
exits 1 if there is one.
"""
import os
import shutil
import subprocess
import sys

SOURCE, BUILD, WORK = sys.argv[1:4]
QARN = os.path.join(BUILD, 'bin', 'Qarn')
FOLDER = 'Missions\\campaign\\de\\qarn_b_Sample\\'
CAMP = 'Missions/campaign/de/qarn_b_Sample/'
JOURNAL = CAMP + 'commit.journal'
SHARED = ['Qarn/HallOfFame.txt', 'Qarn/debrifing.txt']
TURN = ['x', FOLDER, '2', '0', '0', '2']
EVENT_LOG = (
    '[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n'
    '13:30:00 Mission BEGIN\n'
    '13:41:12 5GvIAP000 shot down by III_JG5_2001\n'
    '13:42:30 5GvIAP000(0) was killed\n'
    '13:47:00 30_RedStatic destroyed by III_JG5_2001 at 86500.00 85400.00\n'
    '13:48:00 Target 0 Complete\n'
    '14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n'
    '14:11:00 Mission END\n'
    '14:11:01 END log session\n')
ENV = dict(os.environ, UX7_GEN_SEED='5', UX7_GEN_TIME='2004-12-17T09:05:00')


def run(folder, args=TURN, stop=None):
    env = dict(ENV, UX7_TEST_COMMIT_STOP=str(stop)) if stop else ENV
    return subprocess.run([QARN] + args, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def files(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            if not name.endswith(('.log', '.lock')):
                path = os.path.join(root, name)
                with open(path, 'rb') as f:
                    found[os.path.relpath(path, folder).replace(os.sep, '/')] = f.read()
    return found


def copy(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def is_new_version(name):
    return name.endswith(('.staged', '.staged2')) and not name.endswith(
        ('.previous.staged', 'commit.journal.staged', '.owner.staged'))


def is_owner(name):
    base = name[name.rfind('/') + 1:]
    return base.startswith('commit.') and base.endswith(('.owner', '.owner.staged'))


def places(root):
    """The campaign folder's files, and beside each shared file where the
    campaign's owner file lies its copies and versions and the owner file."""
    found = [CAMP + n for n in os.listdir(os.path.join(root, CAMP)) if os.path.isfile(os.path.join(root, CAMP, n))]
    for shared in SHARED:
        folder = shared[:shared.rfind('/') + 1]
        for name in os.listdir(os.path.join(root, folder)):
            if not (name.startswith('commit.') and name.endswith('.owner')):
                continue
            lines = read(os.path.join(root, folder, name)).decode(errors='replace').splitlines()
            if not lines or not lines[0].replace('\\', '/').lower().endswith(JOURNAL.lower()):
                continue
            owner = folder + name
            for f in [shared + s for s in ('', '.previous', '.staged', '.staged2', '.previous.staged')] + \
                     [owner, owner + '.staged']:
                if os.path.isfile(os.path.join(root, f)) and f not in found:
                    found.append(f)
    return found


def last_line_again(journal, new_version_left):
    """What follows the last line end replaced by "done" when that begins
    with "d" or no new version of the run is left, else by "commit"."""
    end = journal.rfind(b'\n')
    kept = journal[:end + 1] if end >= 0 else b''
    last = journal[len(kept):]
    return kept + (b'done\r\n' if last[:1] == b'd' or not new_version_left else b'commit\r\n')


def by_hand(root, before):
    found = places(root)
    journal_path = os.path.join(root, JOURNAL)
    journal = read(journal_path) if os.path.exists(journal_path) else b''
    undo = not journal.rstrip(b'\r\n').endswith(b'done') and any(is_new_version(f) for f in found)
    created = set()
    for line in journal.decode(errors='replace').split('\n'):
        fields = line.split('\t')
        if len(fields) >= 3 and fields[0] == '0':
            created.add(fields[2].strip('\r').replace('\\', '/').lower())
    for f in found:
        path = os.path.join(root, f)
        if f.endswith('.previous'):
            if undo:
                os.replace(path, path[:-len('.previous')])
            else:
                os.remove(path)
        elif f.endswith(('.staged', '.staged2')) or is_owner(f):
            if undo or not f.endswith('.staged2'):
                os.remove(path)
        elif undo and f != JOURNAL and f + '.previous' not in found and (f.lower() in created or f not in before):
            os.remove(path)  # created by the run
    if undo:
        if os.path.exists(journal_path):
            os.remove(journal_path)
    else:
        with open(journal_path, 'wb') as f:
            f.write(b'done\r\n')


def main():
    start = os.path.join(WORK, 'start')
    copy(os.path.join(SOURCE, 'sample', 'sim'), start)
    if run(start, ['De', '2']) != 0:
        sys.exit('the new campaign failed')
    with open(os.path.join(start, 'eventlog.lst'), 'w') as f:
        f.write(EVENT_LOG)
    before = files(start)
    reference = os.path.join(WORK, 'reference')
    copy(start, reference)
    if run(reference) != 0:
        sys.exit('the undisturbed turn failed')
    undisturbed = files(reference)
    stopped, mended = os.path.join(WORK, 'stopped'), os.path.join(WORK, 'run')
    cases = bad = 0
    for k in range(1, 1000):
        copy(start, stopped)
        if run(stopped, stop=k) == 0:
            break
        if not os.path.exists(os.path.join(stopped, JOURNAL)):
            continue
        journal = read(os.path.join(stopped, JOURNAL))
        left = any(is_new_version(f) for f in places(stopped))
        tried = set()
        variants = [('cut to %d bytes' % n, last_line_again(journal[:n], left)) for n in range(len(journal) + 1)]
        for name, text in variants + [('removed', None)]:
            if text in tried:
                continue
            tried.add(text)
            cases += 1
            copy(stopped, mended)
            if text is None:
                os.remove(os.path.join(mended, JOURNAL))
            else:
                with open(os.path.join(mended, JOURNAL), 'wb') as f:
                    f.write(text)
            code = run(mended)
            if code != 0:
                by_hand(mended, before)
                code = run(mended)
            now = files(mended)
            if code != 0 or now != undisturbed:
                bad += 1
                differ = sorted(f for f in set(now) | set(undisturbed) if now.get(f) != undisturbed.get(f))
                print('stopped before step %d, journal %s: exit %d, %s' % (k, name, code, ', '.join(differ[:4])))
    print('%d steps, %d cases, %d not as an undisturbed turn' % (k - 1, cases, bad))
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
