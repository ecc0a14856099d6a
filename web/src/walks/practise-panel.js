// The 练习 panel (#practise): choosing an exercise (a new one drawn from a level and a seed, or
// the student's own latest digraph; step by step or whole), asking it, and what each answer got,
// with the program's step that explains a wrong one (its trace line, the stack or the queue, and
// the statement highlighted in the walk's function), then the score. It owns the panel's
// elements and nothing else; what to show comes from render(), and what the student asks for
// goes out through bind().
import {
  LEVELS,
  currentQuestion,
  exerciseId,
  lastResult,
  missed,
  readExerciseId,
  readVertices,
  scores,
  walksOf,
  whyNotVertices,
} from './practise.js';
import { copyOrSelect } from '../shared/copy.js';
import { Events } from '../shared/events.js';
import { CodeListing, WALK_NAMES, element, showContainer } from './walk-parts.js';
import { stepView } from './walk-steps.js';

const MODE_NAMES = { step: '逐步', whole: '整体', change: '改图' };
// Room kept above and below what is scrolled into view, in pixels.
const ROOM = 8;

export class PractisePanel extends Events {
  // `root` holds the panel (see index.html); `code` is the walks' functions from the build.
  // Its events (bind, events.js): 'start' with { level, seed, mode } (level and seed null for the
  // student's own digraph, seed null for a new one), 'answer' with a vertex (step mode) or { depth,
  // breadth } (whole mode), 'give-up', and 'show-step' with the index of a missed step among the
  // steps once the exercise has ended.
  constructor(root, code) {
    super();
    this.root = root;
    this.shown = null; // the exercise drawn last
    this.notice = null; // the page's line shown last
    this.explained = null; // the missed step explained, { walk, number, ... } (practise.js)
    this.find = (selector) => root.querySelector(selector);
    this.listing = new CodeListing(
      this.find('#practise-code-name'),
      this.find('#practise-code'),
      code,
    );

    const level = this.find('#practise-level');
    for (const [value, name] of Object.entries(LEVELS)) {
      const option = element('option', '', `${name} (${value})`);
      option.value = value;
      level.append(option);
    }
    const source = this.find('#practise-source');
    source.addEventListener('change', () => this.sourceChosen());
    this.find('#practise-setup').addEventListener('submit', (event) => {
      event.preventDefault();
      this.startAsked();
    });
    this.find('#practise-step').addEventListener('submit', (event) => {
      event.preventDefault();
      this.vertexTyped();
    });
    this.find('#practise-whole').addEventListener('submit', (event) => {
      event.preventDefault();
      this.ordersTyped();
    });
    this.find('#practise-give-up').addEventListener('click', () => this.emit('give-up'));
    // Another exercise like this one: the same level (the level chosen above after the
    // student's own digraph) and mode, a new seed.
    this.find('#practise-again').addEventListener('click', () =>
      this.emit('start', {
        level: this.shown.level ?? Number(level.value),
        seed: null,
        mode: this.shown.mode,
      }),
    );
    this.find('#practise-copy').addEventListener('click', () => this.copyLink());
    this.find('#practise-missed').addEventListener('click', (event) => {
      const item = event.target.closest('button[data-index]');
      if (item) {
        this.emit('show-step', Number(item.dataset.index));
      }
    });
  }

  // A line for the student: why nothing started, or what is wrong with what they typed (under
  // the answer field). Stays until the next message or the next exercise drawn.
  message(text) {
    const line = this.find('#practise-message');
    line.textContent = text;
    line.hidden = text === '';
  }

  sourceChosen() {
    const own = this.find('#practise-source').value === 'own';
    this.find('#practise-level').disabled = own;
    this.find('#practise-seed').disabled = own;
  }

  startAsked() {
    const mode = this.find('#practise-mode').value;
    if (this.find('#practise-source').value === 'own') {
      this.emit('start', { level: null, seed: null, mode });
      return;
    }
    const level = Number(this.find('#practise-level').value);
    const seedText = this.find('#practise-seed').value.trim();
    if (seedText === '') {
      this.emit('start', { level, seed: null, mode });
      return;
    }
    const id = readExerciseId(`${level}-${seedText}`);
    if (id === null) {
      this.message('种子应为小于 4294967296 的十进制数；不填则随机出题。');
      this.find('#practise-seed').focus();
      return;
    }
    this.emit('start', { level, seed: id.seed, mode });
  }

  vertexTyped() {
    const input = this.find('#practise-vertex');
    const vertices = readVertices(input.value);
    if (vertices === null || vertices.length === 0) {
      // Said what is wrong in what was typed, and nothing graded.
      const why = whyNotVertices(input.value);
      this.message(
        `${why === '' ? '' : `${why}。`}请输入一个顶点的编号(半角数字，如 3)，或在图上点击顶点。`,
      );
      input.select();
      this.reveal();
      return;
    }
    input.value = '';
    // As at the terminal: of several numbers only the first is graded, and the student is told.
    this.note =
      vertices.length > 1 ? `这一行有${vertices.length}个数，只评第一个: ${vertices[0]}` : '';
    this.emit('answer', vertices[0]);
  }

  ordersTyped() {
    const orders = {};
    for (const walk of walksOf(this.shown)) {
      const input = this.find(`#practise-${walk}`);
      const vertices = readVertices(input.value);
      if (vertices === null || vertices.length === 0) {
        // What is wrong in it named, as for a single vertex.
        const why = whyNotVertices(input.value);
        this.message(
          `${why === '' ? '' : `${WALK_NAMES[walk]}序列里${why}。`}` +
            `请写出${WALK_NAMES[walk]}遍历序列：顶点的编号，以空格分隔。`,
        );
        input.focus({ preventScroll: true });
        this.reveal();
        return;
      }
      orders[walk] = vertices;
    }
    this.emit('answer', orders);
  }

  async copyLink() {
    const url = this.find('#practise-url');
    const copied = await copyOrSelect(url.value, url);
    this.message(copied ? '链接已复制。' : '请按 Ctrl-C 复制选中的链接。');
  }

  // Shows `exercise` (practise.js's record, or null before any); `link` is the address that
  // hands it out, or null for the student's own digraph; `notice` a line from the page (the
  // state's), shown when it is new.
  render(exercise, link, notice = null) {
    if (notice !== this.notice) {
      this.notice = notice;
      if (notice !== null) {
        this.message(notice.text);
      }
    }
    if (exercise === this.shown) {
      return;
    }
    const before = this.shown;
    this.shown = exercise;
    const running = exercise !== null && exercise.questions !== null;
    this.find('#practise-setup').hidden = running && !exercise.done;
    this.find('#practise-run').hidden = !running;
    this.find('#practise-results').hidden = !running;
    if (!running) {
      return;
    }
    const fresh = before?.input !== exercise.input || before?.questions !== exercise.questions;
    if (fresh) {
      this.started(exercise, link);
    }
    const result = lastResult(exercise);
    if (result !== null && exercise.answers !== before?.answers) {
      this.message(this.note ?? '');
      this.note = '';
      this.showResult(exercise, result);
    }
    this.showQuestion(exercise);
    if (fresh) {
      // Once its answer field is shown (a field still hidden takes no focus): at every start,
      // after 放弃, by 再来一题 or by a link alike.
      this.find(exercise.mode === 'step' ? '#practise-vertex' : '#practise-depth').focus();
    }
    if (exercise.done) {
      // The score and the steps missed say it all now (each missed step shows in the step
      // panel), but for orders handed in (整体, 改图): their verdict and first difference
      // explained stay under the score, at once.
      this.find('#practise-feedback').hidden =
        exercise.mode === 'step' || exercise.gaveUp || result === null;
      this.showEnd(exercise);
    }
    if (result !== null && exercise.answers !== before?.answers) {
      this.reveal();
    }
  }

  // A new exercise: its name, its link, nothing answered yet, the keyboard's focus on the answer.
  started(exercise, link) {
    const own = exercise.level === null;
    this.find('#practise-name').textContent = own
      ? `我最近的有向图 · ${MODE_NAMES[exercise.mode]}`
      : `第 ${exerciseId(exercise.level, exercise.seed)} 题 (${LEVELS[exercise.level]}) · ` +
        MODE_NAMES[exercise.mode];
    this.find('#practise-share').hidden = own;
    // 改图: the change as the program says it, and one order asked for, the depth-first one.
    const change = this.find('#practise-change');
    change.hidden = exercise.change === null;
    change.textContent =
      exercise.change === null
        ? ''
        : `${exercise.change.text.replace(/[:：]$/, '')}: ` +
          `${exercise.change.input.split('\n').slice(1, -1).join('，')}。改后的深度优先遍历序列是?`;
    this.find('#practise-breadth-label').hidden = exercise.mode === 'change';
    // The choice above says what is practised, for the next exercise.
    this.find('#practise-source').value = own ? 'own' : 'new';
    this.find('#practise-mode').value = exercise.mode;
    if (!own) {
      this.find('#practise-level').value = String(exercise.level);
    }
    this.sourceChosen();
    this.find('#practise-url').value = link ?? '';
    for (const input of this.root.querySelectorAll('#practise-run input:not([readonly])')) {
      input.value = '';
    }
    this.find('#practise-feedback').hidden = true;
    this.find('#practise-end').hidden = true;
    this.find('#practise-score-row').hidden = true;
    this.explained = null;
    this.message('');
  }

  showQuestion(exercise) {
    const question = currentQuestion(exercise);
    const asking = !exercise.done;
    this.find('#practise-give-up').hidden = !asking;
    this.find('#practise-step').hidden = !asking || exercise.mode !== 'step';
    this.find('#practise-whole').hidden = !asking || exercise.mode === 'step';
    const progress = scores(exercise)
      .map(({ walk, asked, right }) => `${WALK_NAMES[walk]} ${right}/${asked}`)
      .join('  ');
    this.find('#practise-progress').textContent = `答对/已答: ${progress}`;
    this.find('#practise-progress').hidden = !asking; // the score says it at the end
    if (question !== null) {
      this.find('#practise-question').textContent =
        `${WALK_NAMES[question.walk]}遍历: 第 ${question.number} 个访问的顶点是?`;
    }
  }

  // What the latest answer got: right, or wrong with the program's step that explains it.
  showResult(exercise, result) {
    this.find('#practise-feedback').hidden = false;
    const verdict = this.find('#practise-verdict');
    const wrong = missed(exercise);
    if (exercise.mode === 'step') {
      const answer = exercise.answers.at(-1);
      const question = exercise.questions[answer.question];
      const where = `${WALK_NAMES[question.walk]}第 ${question.number} 个`;
      verdict.className = result.right ? 'verdict right' : 'verdict wrong';
      verdict.textContent = result.right
        ? `✓ ${where}: ${answer.given}，正确。`
        : `✗ ${where}: 你答 ${answer.given}，程序访问的是 ${question.expected}。`;
      this.explain(exercise, result.right ? null : wrong.at(-1));
    } else {
      verdict.className = result.right ? 'verdict right' : 'verdict wrong';
      // An order of the wrong length is said so plainly, as at the terminal.
      const lengths = exercise.answers
        .filter(({ given, expected }) => given.length !== expected.length)
        .map(
          ({ walk, given, expected }) =>
            `${WALK_NAMES[walk]}: 你写了 ${given.length} 个顶点，程序访问了 ${expected.length} 个。`,
        );
      verdict.textContent = result.right
        ? '✓ 两个序列都正确。'
        : `✗ ${[...lengths, ...wrong.map((step) => differenceText(step))].join(' ')}`;
      // The first difference the program's step explains: one in the order itself before one
      // only of its length (a number too many, or too few, says nothing more than its count).
      const differs = (step) => step.given !== undefined && step.expected !== undefined;
      this.explain(exercise, wrong.find(differs) ?? wrong.find((step) => step.step !== null));
    }
  }

  // The program's step that made the missed visit `step`, in its own words, or nothing.
  explain(exercise, step = null) {
    this.explained = step;
    const why = this.find('#practise-why');
    why.hidden = step === null || step.step === null;
    if (why.hidden) {
      return;
    }
    const view = stepView(exercise.steps, step.step);
    this.find('#practise-line').textContent = view.line;
    this.find('#practise-reason').textContent = view.reason;
    showContainer(this.find('#practise-container'), view);
    this.listing.show(view);
  }

  // After every answer, what the student must see at once is in view together: the answer field
  // (once the exercise has ended, the score), the message, the verdict and the rule's sentence;
  // and from the exercise's name and 放弃 down to the statement highlighted when all of that fits.
  // Where the panel scrolls by itself (beside the console, full screen) it scrolls so; where the
  // page scrolls instead (a phone), the page moves as little as that needs, but only when the
  // answer came from the panel: a tap on the picture leaves the page where the student is.
  reveal() {
    const panel = this.root;
    const seen = (selector) => {
      const part = this.find(selector);
      return part !== null && part.getClientRects().length > 0 ? part : null;
    };
    const ended = this.shown?.done === true;
    const must = [
      ended ? seen('#practise-score-row') : (seen('#practise-step') ?? seen('#practise-whole')),
      seen('#practise-message'),
      seen('#practise-verdict'),
      seen('#practise-reason'),
    ].filter((part) => part !== null);
    if (must.length === 0) {
      return;
    }
    const span = (parts) => ({
      top: Math.min(...parts.map((part) => part.getBoundingClientRect().top)),
      bottom: Math.max(...parts.map((part) => part.getBoundingClientRect().bottom)),
    });
    const { overflowY } = getComputedStyle(panel);
    if (/auto|scroll/.test(overflowY) && panel.scrollHeight > panel.clientHeight) {
      const box = panel.getBoundingClientRect();
      const wanted = span(
        [ended ? null : seen('.practise-title'), ...must, seen('#practise-code .current')].filter(
          (part) => part !== null,
        ),
      );
      const needed = span(must);
      const range = wanted.bottom - wanted.top + 2 * ROOM <= panel.clientHeight ? wanted : needed;
      panel.scrollTop += range.top - ROOM - box.top;
    }
    if (!panel.contains(document.activeElement)) {
      return;
    }
    const height = window.visualViewport?.height ?? window.innerHeight;
    const { top, bottom } = span(must);
    if (top < 0 || bottom > height) {
      window.scrollBy(
        0,
        bottom - top + 2 * ROOM <= height
          ? Math.max(top - ROOM, bottom + ROOM - height)
          : top - ROOM,
      );
    }
  }

  showEnd(exercise) {
    this.find('#practise-end').hidden = false;
    this.find('#practise-score-row').hidden = false;
    const score = scores(exercise)
      .map(({ walk, asked, right }) => `${WALK_NAMES[walk]}: 答对 ${right} 题，共 ${asked} 题`)
      .join('；');
    this.find('#practise-score').textContent = `${exercise.gaveUp ? '已放弃。' : ''}${score}。`;
    // On paper: what was written beside the program's orders.
    this.find('#practise-orders').replaceChildren(
      ...(exercise.mode !== 'step' && !exercise.gaveUp ? exercise.answers : []).map(
        ({ walk, given, expected }) =>
          element(
            'li',
            '',
            `${WALK_NAMES[walk]}: 你写 ${given.join(' ')}；程序 ${expected.join(' ')}`,
          ),
      ),
    );
    const list = this.find('#practise-missed');
    const wrong = missed(exercise);
    // Each in short, its whole sentence as its name; a button shows its step in the step panel.
    list.replaceChildren(
      ...wrong.map((step) => {
        const item = element('li');
        const short =
          `${WALK_NAMES[step.walk].slice(0, 2)}第${step.number}个: ` +
          `${step.given ?? '—'} → ${step.expected ?? '—'}`;
        const part = element(step.step === null ? 'span' : 'button', 'missed-step', short);
        part.title = differenceText(step) + (step.step === null ? '' : ' 看这一步');
        part.setAttribute('aria-label', part.title);
        if (step.step !== null) {
          part.type = 'button';
          part.dataset.index = String(step.step);
        }
        item.append(part);
        return item;
      }),
    );
    this.find('#practise-missed-heading').hidden = wrong.length === 0;
    // Beside the score, which stays in view (reveal).
    this.find('#practise-again').focus({ preventScroll: true });
  }
}

// A missed step in words: where, what the student gave, what the program visited.
function differenceText(step) {
  const where = `${WALK_NAMES[step.walk]}第 ${step.number} 个`;
  if (step.given === undefined) {
    return `${where}: 你的序列到此已结束，程序访问的是 ${step.expected}。`;
  }
  if (step.expected === undefined) {
    return `${where}: 你写了 ${step.given}，但程序只访问 ${step.number - 1} 个顶点。`;
  }
  return `${where}: 你答 ${step.given}，程序访问的是 ${step.expected}。`;
}
