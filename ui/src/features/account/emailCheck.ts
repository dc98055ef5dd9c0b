// The address syntax that e-mail input fields accept (the one form controls use).
const EMAIL =
  /^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/;

export const EMAIL_HINT = 'Enter a valid e-mail address.';

/** The hint to show under an e-mail field, or empty: an empty field is left to the server. */
export function emailHint(value: string): string {
  return value === '' || EMAIL.test(value) ? '' : EMAIL_HINT;
}
