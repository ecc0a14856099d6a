// The 自测 dialog (#self-check): a student without a terminal of the course's own picks a session
// (an exercise by its LEVEL-SEED, or one of the grading sessions by its seed and number), sees
// its input, runs their own program on it, pastes what it printed, and reads the verdict, the
// first difference (line, what it should be, what it is, a caret under where they part) and the
// mistake behind a wrong walk. It owns the dialog and its button in the title bar, and nothing
// else; the sessions and the grading come from `program` (self-check.js), the program's own code,
// and so do the words of the result: the verdict, the banner's own lines, the part of the
// dialogue, the legend of the notations, the results not found and the diagnosis.

const byId = (id) => document.getElementById(id);

// The most pasted output graded: the course's sessions print a few KiB. More is refused, and
// the field takes at most a character more than that, so that a paste of megabytes more holds
// the page for no time.
export const MAX_PASTED_BYTES = 2 << 20;
const tooLarge = () =>
  `粘贴的输出超过 ${MAX_PASTED_BYTES / 1048576} MiB，不评判: 课程的会话只输出几 KiB，` +
  '请检查粘贴的是不是这个会话的输出。';

export class SelfCheckPanel {
  // `program`: { exerciseSession(id), gradingSessions(seed, count), checkOutput(input, output),
  // readExerciseId(text) }; `suggested()`: the LEVEL-SEED to offer when the dialog opens (the
  // exercise on the page), or null.
  constructor(program, suggested) {
    this.program = program;
    this.session = null; // the session shown: { title, input }
    this.listed = null; // the grading sessions listed: { seed, count, sessions }
    this.dialog = byId('self-check');
    byId('self-check-open').addEventListener('click', () => this.open(suggested()));
    byId('self-check-close').addEventListener('click', () => this.dialog.close());
    byId('self-check-source').addEventListener('change', () => this.sourceChosen());
    for (const id of ['self-check-seed', 'self-check-count']) {
      byId(id).addEventListener('change', () => this.listSessions().catch((e) => this.failed(e)));
    }
    byId('self-check-choose').addEventListener('submit', (event) => {
      event.preventDefault();
      this.show();
    });
    byId('self-check-copy').addEventListener('click', () => this.copyInput());
    byId('self-check-save').addEventListener('click', () => this.saveInput());
    byId('self-check-form').addEventListener('submit', (event) => {
      event.preventDefault();
      this.grade();
    });
    // A paste that would make the output more than the limit is refused before the field takes
    // it (laying out megabytes of text would hold the page), and said so.
    byId('self-check-output').maxLength = MAX_PASTED_BYTES + 1;
    byId('self-check-output').addEventListener('beforeinput', (event) => {
      const added = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
      const area = event.target;
      const kept = area.value.length - (area.selectionEnd - area.selectionStart);
      if (kept + added.length > MAX_PASTED_BYTES) {
        event.preventDefault();
        this.say(tooLarge());
      }
    });
    // Ctrl+Enter in the pasted output grades it, as the button does.
    byId('self-check-output').addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        this.grade();
      }
    });
  }

  open(id) {
    if (id !== null && byId('self-check-exercise').value === '') {
      byId('self-check-exercise').value = id;
    }
    this.sourceChosen();
    this.dialog.showModal();
  }

  // A line under the choice: what went wrong, or what is going on.
  say(text) {
    const line = byId('self-check-message');
    line.textContent = text;
    line.hidden = text === '';
  }

  sourceChosen() {
    const grading = byId('self-check-source').value === 'grading';
    byId('self-check-exercise-fields').hidden = grading;
    byId('self-check-grading-fields').hidden = !grading;
    if (grading && this.listed === null) {
      this.listSessions().catch((error) => this.failed(error));
    }
  }

  failed(error) {
    this.say(`无法得到这个会话: ${error.message}`);
  }

  // The seed and the count typed, as numbers, or null (and a message) when they are not.
  gradingChoice() {
    const seed = byId('self-check-seed').value.trim();
    const count = byId('self-check-count').value.trim();
    if (!/^\d{1,10}$/.test(seed) || Number(seed) >= 2 ** 32) {
      this.say('种子应为小于 4294967296 的十进制数，即老师评判时的 --seed (默认 2024)。');
      return null;
    }
    if (!/^\d{1,5}$/.test(count) || Number(count) < 1 || Number(count) > 10000) {
      this.say('会话数应为 1 到 10000，即老师评判时的 --sessions (默认 40)。');
      return null;
    }
    return { seed: Number(seed), count: Number(count) };
  }

  // Lists the grading sessions of the seed and count typed, by number and name.
  async listSessions() {
    const choice = this.gradingChoice();
    if (choice === null) {
      return null;
    }
    if (this.listed?.seed === choice.seed && this.listed?.count === choice.count) {
      return this.listed.sessions;
    }
    const sessions = await this.program.gradingSessions(choice.seed, choice.count);
    const list = byId('self-check-session');
    const kept = list.value;
    list.replaceChildren(
      ...sessions.map(({ number, name }) => {
        const option = document.createElement('option');
        option.value = String(number);
        option.textContent = `${number}. ${name}`;
        return option;
      }),
    );
    list.value = sessions.some(({ number }) => String(number) === kept) ? kept : '1';
    this.listed = { ...choice, sessions };
    this.say('');
    return sessions;
  }

  // Shows the session chosen: its input, ready for the student's program.
  async show() {
    try {
      if (byId('self-check-source').value === 'grading') {
        const sessions = await this.listSessions();
        if (sessions === null) {
          return;
        }
        const session = sessions[Number(byId('self-check-session').value) - 1] ?? sessions[0];
        const { seed } = this.listed;
        this.showSession(`评判会话 ${session.number}. ${session.name} (种子 ${seed})`, session);
      } else {
        const field = byId('self-check-exercise');
        let text = field.value.trim();
        if (text === '') {
          text = `2-${crypto.getRandomValues(new Uint32Array(1))[0]}`;
          field.value = text;
        }
        if (this.program.readExerciseId(text) === null) {
          this.say(
            '题号应为 级别-种子，如 2-48213: 级别为 1、2 或 3，种子为小于 4294967296 的十进制数。',
          );
          field.focus();
          return;
        }
        const input = await this.program.exerciseSession(text);
        this.showSession(`练习题 ${text}`, { name: `exercise-${text}`, input });
      }
    } catch (error) {
      this.failed(error);
    }
  }

  showSession(title, { name, input }) {
    this.session = { title, name, input };
    this.say('');
    const lines = input.split('\n').length - 1;
    byId('self-check-title-line').textContent = `${title}，输入共 ${lines} 行:`;
    byId('self-check-input').textContent = input;
    byId('self-check-output').value = '';
    byId('self-check-result').hidden = true;
    byId('self-check-session-view').hidden = false;
    byId('self-check-input').focus();
  }

  async copyInput() {
    try {
      await navigator.clipboard.writeText(this.session.input);
      this.say('输入已复制。');
    } catch {
      getSelection().selectAllChildren(byId('self-check-input'));
      this.say('请按 Ctrl+C 复制选中的输入。');
    }
  }

  // The input as a file of its own, to redirect into the program (./a.out < NAME.in).
  saveInput() {
    const link = document.createElement('a');
    link.href = `data:text/plain;charset=utf-8,${encodeURIComponent(this.session.input)}`;
    link.download = `${this.session.name}.in`;
    link.click();
  }

  async grade() {
    const output = byId('self-check-output').value;
    if (output === '') {
      this.say('先把你的程序的输出粘贴到框里。');
      byId('self-check-output').focus();
      return;
    }
    // A character is at least a byte of UTF-8 and at most three.
    if (
      output.length > MAX_PASTED_BYTES ||
      (output.length * 3 > MAX_PASTED_BYTES &&
        new TextEncoder().encode(output).length > MAX_PASTED_BYTES)
    ) {
      this.say(tooLarge());
      return;
    }
    const { input } = this.session;
    let result;
    let note = '';
    try {
      result = await this.program.checkOutput(input, output);
      // A copy from a terminal or an editor often leaves the last line end behind: graded with
      // it, and said so.
      if (result.verdict === 'spacing' && !output.endsWith('\n')) {
        const ended = await this.program.checkOutput(input, `${output}\n`);
        if (ended.passed) {
          result = ended;
          note = '粘贴的输出末尾没有换行，多半是复制时丢了，按有换行评判。程序本身最后要输出换行。';
        }
      }
    } catch (error) {
      this.say(`无法评判: ${error.message}`);
      return;
    }
    this.say('');
    this.showResult(result, note);
  }

  showResult({ passed, words, first_difference: difference }, note) {
    const line = byId('self-check-verdict');
    line.className = passed ? 'verdict right' : 'verdict wrong';
    line.textContent = `${passed ? '✓' : '✗'} ${words.verdict}`;
    const say = (id, text) => {
      byId(id).textContent = text;
      byId(id).hidden = text === '';
    };
    say('self-check-note', note);
    say('self-check-identity', words.identity);
    const list = (id, items) => {
      byId(id).replaceChildren(
        ...items.map((text) => {
          const item = document.createElement('li');
          item.textContent = text;
          return item;
        }),
      );
      byId(id).hidden = items.length === 0;
    };
    list('self-check-results', words.results);
    say('self-check-where', words.where);
    byId('self-check-difference').hidden = difference === null;
    if (difference !== null) {
      showDifference(byId('self-check-difference'), difference);
    }
    say('self-check-legend', words.legend === '' ? '' : `(${words.legend})`);
    byId('self-check-diagnosis-heading').hidden = words.diagnosis.length === 0;
    list('self-check-diagnosis', words.diagnosis);
    byId('self-check-result').hidden = false;
    // Read out from the verdict on, and in view as far as the dialog has room.
    byId('self-check-verdict').focus({ preventScroll: true });
    byId('self-check-result').scrollIntoView({ block: 'nearest' });
  }
}

// The two lines and the caret, in `pre`: the caret comes after an invisible copy of the line up
// to the first differing character, so it stands under it whatever the characters' widths.
function showDifference(pre, { expected, actual, column, actual_ended: ended }) {
  const marked = (text) => {
    const characters = [...text];
    const mark = document.createElement('mark');
    mark.textContent = characters[column] ?? ' ';
    return [characters.slice(0, column).join(''), mark, characters.slice(column + 1).join('')];
  };
  const caretLine = ended || actual === '' ? expected : actual;
  const hidden = document.createElement('span');
  hidden.className = 'self-check-spacer';
  hidden.textContent = `应为: ${[...caretLine].slice(0, column).join('')}`;
  pre.replaceChildren(
    '应为: ',
    ...marked(expected),
    '\n实际: ',
    ...(ended ? ['(你的输出到此结束)'] : marked(actual)),
    '\n',
    hidden,
    '^',
  );
}
