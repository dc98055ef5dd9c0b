import { describe, expect, it } from 'vitest';
import { failureText } from './failureText';

describe('failureText', () => {
  it.each<[string, unknown, string]>([
    [
      "the server's error text",
      new Error('HTTP 400 Bad Request: {"error":"Upgrade the Castle first."}'),
      'Upgrade the Castle first.',
    ],
    [
      'a refusal with a status reason',
      new Error('HTTP 409 Conflict: {"error":"Email already registered"}'),
      'Email already registered',
    ],
    ['a message that is no HTTP failure, whole', new Error('Request failed'), 'Request failed'],
    [
      'a body that is not JSON, whole',
      new Error('HTTP 502 Bad Gateway: <html>'),
      'HTTP 502 Bad Gateway: <html>',
    ],
    [
      'a JSON body without an error text, whole',
      new Error('HTTP 500: {"detail":1}'),
      'HTTP 500: {"detail":1}',
    ],
    [
      'a blank error text, whole',
      new Error('HTTP 400: {"error":"  "}'),
      'HTTP 400: {"error":"  "}',
    ],
    ['an empty message: the fallback', new Error(''), 'Failed to build'],
    ['no error object: the fallback', 'boom', 'Failed to build'],
  ])('%s', (_name, error, text) => {
    expect(failureText(error, 'Failed to build')).toBe(text);
  });
});
