// A text handed to the student to copy (a link, an input): to the clipboard when the browser lets
// the page, else left in `field` (a text field the caller shows), focused and selected for
// Ctrl+C. Resolves to whether it went to the clipboard.
export async function copyOrSelect(text, field) {
  field.value = text;
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    field.focus();
    field.select();
    return false;
  }
}
