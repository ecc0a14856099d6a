// The page's code and its tools, linted with ESLint's recommended rules; prettier (see
// .prettierrc.json) owns the layout, so no rule here is about layout.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'all' }],
      'no-shadow': 'error',
      'prefer-const': 'error',
      eqeqeq: 'error',
      'no-var': 'error',
      'object-shorthand': 'error',
    },
  },
  // The page itself runs in the browser.
  { files: ['src/**/*.js'], languageOptions: { globals: globals.browser } },
  // The builder, the tests and the tools run under Node; the tests also hand functions to the
  // page (page.evaluate), which run there.
  {
    files: ['**/*.mjs', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
